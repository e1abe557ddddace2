#pragma once
// The toolkit's display scale: where a window of the program's fixed size would not fit a
// screen's available area, everything on that screen (text, pictures, hit areas) is drawn at a
// smaller scale so that it fits, never below kSmallestDisplayScale. Kept at start and whenever
// a screen comes, or its area or scale changes; windows keep their size in toolkit pixels.
// Only the part of a screen's scale above one device pixel per toolkit pixel is taken back that
// way (Qt 6.4 paints widgets with parts missing when a device pixel ratio falls below 1); what
// is still missing then is taken by the toolkit's layout scale (LayoutScale.h), for the screen
// that holds the program's largest window.

#include <QObject>
#include <QSize>
#include <QSizeF>

#include <map>

class QScreen;

namespace DUI {

inline constexpr double kSmallestDisplayScale = 0.75;

// The scale at which `content` fits `available`: 1 when it fits as it is, else the largest
// hundredth that fits, never below kSmallestDisplayScale nor below `smallest`.
double FitScale(const QSizeF& content, const QSizeF& available, double smallest = 0);

// How a fit is shared: the display scale takes what the screen's device pixels allow, the
// layout scale the rest (never below kSmallestLayoutScale). `ratio`: device pixels per toolkit
// pixel before any fit; `displayScaleSupported` false leaves all of it to the layout.
struct FitParts {
    double display = 1;
    double layout = 1;
};
FitParts SplitFit(const QSizeF& content, const QSizeF& available, double ratio,
                  bool displayScaleSupported);

// True where Qt lets the program set a screen's scale (else DisplayFit changes nothing).
bool DisplayScaleSupported();

class DisplayFit : public QObject {
    Q_OBJECT
public:
    explicit DisplayFit(QSize content, QObject* parent = nullptr);
    // Gives every screen back the scale it had.
    ~DisplayFit() override;

    // The display scale applied to `screen` (1: none).
    double ScaleOf(const QScreen* screen) const;
    // The layout scale the toolkit takes while its largest window is on `screen`.
    double LayoutScaleOf(const QScreen* screen) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ScreenScale {
        double base = 1;  // the screen's own scale factor, before any fit
        double ratio = 1; // device pixels per toolkit pixel, before any fit
        double fit = 1;   // the fit applied on top of it
        double layout = 1; // the layout scale the rest of the fit needs
    };
    // The scales of `screen`; all 1 for a screen not watched.
    ScreenScale ScaleFor(const QScreen* screen) const;
    void Watch(QScreen* screen);
    void Evaluate(QScreen* screen);
    // Windows on `screen` take their toolkit size again at its new scale.
    static void RefitWindows(QScreen* screen);
    // The layout scale of the screen that holds the largest visible toolkit window (the
    // primary screen before any is shown) becomes the toolkit's.
    void ApplyLayoutScale();

    QSize content_;
    std::map<QScreen*, ScreenScale> screens_;
};

} // namespace DUI
