// Runs the window tests on Qt's offscreen platform with a QApplication.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns about every raise(); nothing else is dropped.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QStringLiteral("does not support raise()"))) {
        return;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

// Four screens: the platform's usual 800 x 800 one (first by name, so it is the primary), a
// 1366 x 768 laptop screen, a 1920 x 1080 screen at 150 % (1280 x 720 toolkit pixels) and a
// 1280 x 720 screen at 100 %.
constexpr const char* kScreens =
    R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 800, "height": 800},)"
    R"( {"name": "laptop", "x": 800, "y": 0, "width": 1366, "height": 768},)"
    R"( {"name": "scaled", "x": 2166, "y": 0, "width": 1920, "height": 1080,)"
    R"( "logicalDpi": 144},)"
    R"( {"name": "small", "x": 4086, "y": 0, "width": 1280, "height": 720}]})";

std::string WriteScreens() {
    char path[] = "/tmp/mousecfg-screens-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        return {};
    }
    const std::string text = kScreens;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written ? std::string(path) : std::string();
}
} // namespace

int main(int argc, char** argv) {
    const std::string screens = WriteScreens();
    qputenv("QT_QPA_PLATFORM",
            screens.empty() ? QByteArray("offscreen")
                            : QByteArray("offscreen:configfile=") + screens.c_str());
    previousHandler = qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    if (!screens.empty()) {
        std::remove(screens.c_str()); // read when the application started
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
