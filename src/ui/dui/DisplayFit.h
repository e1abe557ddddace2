#pragma once
// The toolkit's display scale: where a window of the program's fixed size would not fit a
// screen's available area, everything on that screen (text, pictures, hit areas) is drawn at a
// smaller scale so that it fits, never below kSmallestDisplayScale. Kept at start and whenever
// a screen comes, or its area or scale changes; windows keep their size in toolkit pixels.
// Only the part of a screen's scale above one device pixel per toolkit pixel is taken back:
// Qt 6.4 paints widgets with parts missing when a device pixel ratio falls below 1.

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

// True where Qt lets the program set a screen's scale (else DisplayFit changes nothing).
bool DisplayScaleSupported();

class DisplayFit : public QObject {
    Q_OBJECT
public:
    explicit DisplayFit(QSize content, QObject* parent = nullptr);
    // Gives every screen back the scale it had.
    ~DisplayFit() override;

    // The factor applied to `screen` (1: none).
    double ScaleOf(const QScreen* screen) const;

private:
    struct ScreenScale {
        double base = 1;  // the screen's own scale factor, before any fit
        double ratio = 1; // device pixels per toolkit pixel, before any fit
        double fit = 1;   // the fit applied on top of it
    };
    void Watch(QScreen* screen);
    void Evaluate(QScreen* screen);
    // Windows on `screen` take their toolkit size again at its new scale.
    static void RefitWindows(QScreen* screen);

    QSize content_;
    std::map<QScreen*, ScreenScale> screens_;
};

} // namespace DUI
