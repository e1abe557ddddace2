#include "ui/dui/DisplayFit.h"

#include "ui/dui/LayoutScale.h"
#include "ui/dui/MWindow.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#ifdef MOUSECFG_HAVE_QT_SCREEN_SCALE
#include <QtGui/private/qhighdpiscaling_p.h>
#endif

#include <algorithm>
#include <cmath>

namespace DUI {

namespace {

// A screen's scale factor apart from the process-wide one (QT_SCALE_FACTOR).
double ScreenFactor(const QScreen* screen) {
#ifdef MOUSECFG_HAVE_QT_SCREEN_SCALE
    const double global = QHighDpiScaling::factor(static_cast<const QScreen*>(nullptr));
    const double total = QHighDpiScaling::factor(screen);
    return global > 0 ? total / global : 1.0;
#else
    (void)screen;
    return 1.0;
#endif
}

void SetScreenFactor(QScreen* screen, double factor) {
#ifdef MOUSECFG_HAVE_QT_SCREEN_SCALE
    QHighDpiScaling::setScreenFactor(screen, factor);
#else
    (void)screen;
    (void)factor;
#endif
}

} // namespace

double FitScale(const QSizeF& content, const QSizeF& available, double smallest) {
    if (content.isEmpty() || available.isEmpty()) {
        return 1.0;
    }
    const double fit = std::min({1.0, available.width() / content.width(),
                                 available.height() / content.height()});
    if (fit >= 1.0) {
        return 1.0;
    }
    // Hundredths, rounded down: the scaled content never ends a pixel past the area.
    const double lowest = std::max(kSmallestDisplayScale, smallest);
    return std::min(1.0, std::max(lowest, std::floor(fit * 100.0) / 100.0));
}

FitParts SplitFit(const QSizeF& content, const QSizeF& available, double ratio,
                  bool displayScaleSupported) {
    const double needed = FitScale(content, available);
    FitParts parts;
    if (displayScaleSupported) {
        parts.display = FitScale(content, available, ratio > 0 ? 1.0 / ratio : 1.0);
    }
    if (needed < parts.display) {
        // Hundredths, rounded down, as the display part.
        parts.layout = std::max(kSmallestLayoutScale,
                                std::floor(needed / parts.display * 100.0 + 1e-9) / 100.0);
    }
    return parts;
}

bool DisplayScaleSupported() {
#ifdef MOUSECFG_HAVE_QT_SCREEN_SCALE
    return true;
#else
    return false;
#endif
}

DisplayFit::DisplayFit(QSize content, QObject* parent) : QObject(parent), content_(content) {
    for (QScreen* screen : QGuiApplication::screens()) {
        Watch(screen);
    }
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) { Watch(screen); });
    qApp->installEventFilter(this); // windows moving to another screen
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        // Qt keeps a factor by the screen's name: one that comes back starts from its own.
        auto found = screens_.find(screen);
        if (found != screens_.end() && found->second.fit != 1.0) {
            SetScreenFactor(screen, found->second.base);
        }
        screens_.erase(screen);
        ApplyLayoutScale();
    });
}

DisplayFit::~DisplayFit() {
    SetLayoutScale(1.0);
    for (auto& [screen, scale] : screens_) {
        if (scale.fit != 1.0) {
            SetScreenFactor(screen, scale.base);
            RefitWindows(screen);
        }
    }
}

DisplayFit::ScreenScale DisplayFit::ScaleFor(const QScreen* screen) const {
    auto found = screens_.find(const_cast<QScreen*>(screen));
    return found != screens_.end() ? found->second : ScreenScale{};
}

double DisplayFit::ScaleOf(const QScreen* screen) const {
    return ScaleFor(screen).fit;
}

double DisplayFit::LayoutScaleOf(const QScreen* screen) const {
    return ScaleFor(screen).layout;
}

bool DisplayFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal && qobject_cast<MWindow*>(watched)) {
        QTimer::singleShot(0, this, [this] { ApplyLayoutScale(); });
    }
    return false;
}

void DisplayFit::ApplyLayoutScale() {
    QScreen* screen = QGuiApplication::primaryScreen();
    int largest = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<MWindow*>(widget);
        if (window == nullptr || !window->isVisible()) {
            continue;
        }
        const QSize design = window->DesignSize();
        if (design.width() * design.height() > largest) {
            largest = design.width() * design.height();
            screen = window->screen();
        }
    }
    SetLayoutScale(LayoutScaleOf(screen));
}

void DisplayFit::Watch(QScreen* screen) {
    screens_[screen] = ScreenScale{ScreenFactor(screen), screen->devicePixelRatio(), 1.0};
    // A panel that comes or goes, a new resolution, or the desktop's scale for that screen
    // (which changes its area in toolkit pixels) all show as a new available area.
    connect(screen, &QScreen::availableGeometryChanged, this,
            [this, screen] { Evaluate(screen); });
    Evaluate(screen);
}

void DisplayFit::Evaluate(QScreen* screen) {
    auto found = screens_.find(screen);
    if (found == screens_.end()) {
        return;
    }
    ScreenScale& scale = found->second;
    // The area as it would be without the fit applied now.
    const QSizeF unscaled = QSizeF(screen->availableGeometry().size()) * scale.fit;
    const FitParts parts =
        SplitFit(QSizeF(content_), unscaled, scale.ratio, DisplayScaleSupported());
    scale.layout = parts.layout;
    // A display part left as it is also ends the round trip of the area change that setting a
    // factor causes.
    if (std::abs(parts.display - scale.fit) >= 0.005) {
        scale.fit = parts.display;
        SetScreenFactor(screen, scale.base * parts.display);
        RefitWindows(screen);
    }
    ApplyLayoutScale();
}

void DisplayFit::RefitWindows(QScreen* screen) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<MWindow*>(widget);
        if (window != nullptr && window->isVisible() && window->screen() == screen) {
            window->KeepDesignSize();
        }
    }
}

} // namespace DUI
