#include "ui/dui/DisplayFit.h"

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
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        // Qt keeps a factor by the screen's name: one that comes back starts from its own.
        auto found = screens_.find(screen);
        if (found != screens_.end() && found->second.fit != 1.0) {
            SetScreenFactor(screen, found->second.base);
        }
        screens_.erase(screen);
    });
}

DisplayFit::~DisplayFit() {
    for (auto& [screen, scale] : screens_) {
        if (scale.fit != 1.0) {
            SetScreenFactor(screen, scale.base);
            RefitWindows(screen);
        }
    }
}

double DisplayFit::ScaleOf(const QScreen* screen) const {
    auto found = screens_.find(const_cast<QScreen*>(screen));
    return found != screens_.end() ? found->second.fit : 1.0;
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
    const double fit = FitScale(QSizeF(content_), unscaled, 1.0 / scale.ratio);
    if (std::abs(fit - scale.fit) < 0.005) {
        return; // also ends the round trip of the area change that setting a factor causes
    }
    scale.fit = fit;
    SetScreenFactor(screen, scale.base * fit);
    RefitWindows(screen);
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
