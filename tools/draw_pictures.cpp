// Draws the skin pictures the catalogue names: for each model "<model>.png" (the key page's large
// picture) and "<model>_small.png" (the device card), and the window and tray icon
// "DeviceDriver.png" (what the window loads) and "DeviceDriver.ico" (kept for older setups).
// Usage: draw_pictures OUTPUT_SKIN_FOLDER MODEL...
// then tools/repack_png.py on the written files (smaller, and quicker to read at start-up).

#include "ui/dui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>

namespace {

// One accent per picture, chosen by the model's position on the command line.
const QColor kAccents[] = {QColor(0x2F, 0x8C, 0xFF), QColor(0xFF, 0x8A, 0x2A),
                           QColor(0x3C, 0xD0, 0x7A), QColor(0xC0, 0x5C, 0xFF)};

bool Draw(const QString& path, int width, int height, int variant) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DUI::Theme::DrawMousePicture(painter, QRectF(0, 0, width, height), variant,
                                 kAccents[variant % 4]);
    painter.end();
    return image.save(path);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_pictures OUTPUT_SKIN_FOLDER MODEL...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder + QStringLiteral("/device"));
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const QString model = QString::fromLocal8Bit(argv[i]);
        const QString base = folder + QStringLiteral("/device/") + model;
        failures += !Draw(base + QStringLiteral(".png"), 420, 560, i - 2);
        failures += !Draw(base + QStringLiteral("_small.png"), 220, 300, i - 2);
    }
    const QImage iconImage = DUI::Theme::AppIconPixmap(64).toImage();
    failures += !iconImage.save(folder + QStringLiteral("/DeviceDriver.png"));
    QImageWriter icon(folder + QStringLiteral("/DeviceDriver.ico"), "ico");
    failures += !icon.write(iconImage);
    return failures == 0 ? 0 : 1;
}
