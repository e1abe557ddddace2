// Runs the window tests on Qt's offscreen platform with a QApplication.

#include <QApplication>

#include <gtest/gtest.h>

namespace {
// The offscreen platform warns about every raise(); nothing else is dropped.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QStringLiteral("does not support raise()"))) {
        return;
    }
    static const QtMessageHandler fallback = qInstallMessageHandler(nullptr);
    if (fallback != nullptr) {
        fallback(type, context, message);
    }
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
