#include "ui/notify/BatteryBadge.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace ui {

namespace {
// The bar's place on the 64 x 64 icon: a dark frame with the fill inside.
constexpr int kBarLeft = 4;
constexpr int kBarTop = 48;
constexpr int kBarWidth = 56;
constexpr int kBarHeight = 14;
constexpr int kFrame = 2;
} // namespace

QIcon BatteryBadgeIcon(const QIcon& base, int level, bool charging, int lowLevel, int criticalLevel) {
    if (level < 0) {
        return base;
    }
    level = std::min(level, 100);
    QPixmap pixmap = base.pixmap(kBadgeIconSize, kBadgeIconSize);
    if (pixmap.isNull() || pixmap.width() != kBadgeIconSize) {
        QPixmap sized(kBadgeIconSize, kBadgeIconSize);
        sized.fill(Qt::transparent);
        if (!pixmap.isNull()) {
            QPainter copy(&sized);
            copy.drawPixmap(sized.rect(), pixmap);
        }
        pixmap = sized;
    }
    QColor fill(0x3c, 0xc8, 0x50); // green
    if (charging) {
        fill = QColor(0x3c, 0x8c, 0xf0);
    } else if (level < criticalLevel) {
        fill = QColor(0xe6, 0x32, 0x28);
    } else if (level < lowLevel) {
        fill = QColor(0xf0, 0xa0, 0x1e);
    }
    QPainter painter(&pixmap);
    painter.fillRect(kBarLeft, kBarTop, kBarWidth, kBarHeight, QColor(0x14, 0x16, 0x1a));
    const int inner = kBarWidth - 2 * kFrame;
    // Any charge left shows at least one column, so an almost empty battery is not drawn as none.
    const int filled = level == 0 ? 0 : std::max(1, inner * level / 100);
    painter.fillRect(kBarLeft + kFrame, kBarTop + kFrame, filled, kBarHeight - 2 * kFrame, fill);
    painter.end();
    return QIcon(pixmap);
}

} // namespace ui
