// The floor for the window's start: a Qt Widgets program with nothing but a main window and one
// label. With MOUSECFG_QUIT_WHEN_READY set it prints "mousecfg-mapped" at the window's first
// expose event and ends, as the configurator's ready probe does; otherwise it runs until stopped.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

class QuitWhenMapped : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            std::printf("mousecfg-mapped\n");
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QuitWhenMapped probe;
    if (std::getenv("MOUSECFG_QUIT_WHEN_READY") != nullptr) {
        app.installEventFilter(&probe);
    }
    QMainWindow window;
    QLabel label(QStringLiteral("Mouse settings"));
    window.setCentralWidget(&label);
    window.show();
    return app.exec();
}
