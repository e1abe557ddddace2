/*
 * Runs a top-level window on Qt with Windows-style calls. ShowModal initialises the window once,
 * shows it and blocks in a nested event loop until EndModal stores a result and quits that loop.
 * Posted messages travel through Qt's event queue to event(), sent ones go straight to
 * OnWindowMessage, and a close request takes the same route before it cancels the run. The size is
 * remembered in design pixels and scaled whenever it is applied, so a change of layout scale can
 * be worked out again without rounding errors adding up.
 */
#include "ui/dui/MWindow.h"

#include "ui/dui/LayoutScale.h"
#include "ui/dui/Manager.h"
#include "ui/dui/UiThread.h"
#include "ui/dui/access/Accessibility.h"
#include "ui/dui/access/AccessibleTree.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace DUI {

namespace {

// Registering the type gives a number no other registered event uses, which is what lets event()
// cast on the type alone.
const QEvent::Type kWindowMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(uint32_t message, MsgParam wParam, MsgParam lParam)
        : QEvent(kWindowMessageEvent), message_(message), wParam_(wParam), lParam_(lParam) {}
    uint32_t message_;
    MsgParam wParam_;
    MsgParam lParam_;
};

} // namespace

MWindow::MWindow() : QWidget(nullptr) {
    InstallAccessibility(); // a window may be asked for before any of its controls exists
    // Closing must not delete the object: ShowModal still reads its members after the window has
    // gone from the screen.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

MWindow::~MWindow() {
    for (auto& [id, timer] : timers_) {
        timer->stop();
    }
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

bool MWindow::Create(QWidget* parent, const std::string& name, uint32_t /*style*/, uint32_t exStyle,
                     const QRect& rect) {
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    // The bits are tested independently: 0x88 holds both 0x80 and 0x08 and gives a tool window
    // that stays on top.
    flags |= (exStyle & kWsExToolWindow) != 0 ? Qt::Tool : Qt::Window;
    if ((exStyle & kWsExTopMost) != 0) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    // Either window type in the flags keeps this a top-level window even with a parent; without
    // one it would be embedded in the parent.
    setParent(parent, flags);
    setObjectName(QString::fromStdString(name));
    // The title is what the window manager and screen readers show: a dialog takes its
    // owner's (the program's name) until it sets its visible title; the name above is an
    // identifier for the program itself.
    setWindowTitle(parent != nullptr ? parent->window()->windowTitle() : QString::fromStdString(name));
    designSize_ = rect.size();
    // Only the size is scaled; the top-left corner is used as given.
    setGeometry(QRect(rect.topLeft(), ScaledLayout(designSize_)));
    created_ = true;
    return true;
}

int MWindow::ShowModal(int show) {
    modalResult_ = 0;
    // Reset before initialisation, because OnInitDialog may already call EndModal. The window is
    // then neither shown nor run, and the result set there is returned.
    modalEnded_ = false;
    if (parentWidget() != nullptr) {
        setWindowModality(Qt::ApplicationModal);
    }
    EnsureInitialised();
    // With show == 0 the loop still runs, but the window stays as it is until something else shows
    // it.
    if (show != 0 && !modalEnded_) {
        ShowWindow(kSwShowNormal);
    }
    if (!modalEnded_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
        // The loop lives on this stack frame, so the pointer must not outlast it; InModalRun also
        // relies on it being null again. If DestroyWindow quits the loop without EndModal, the
        // result stays 0.
        loop_ = nullptr;
    }
    hide();
    return modalResult_;
}

void MWindow::EndModal(int result) {
    DUI_ON_UI_THREAD(EndModal(result));
    modalResult_ = result;
    // The flag records an end requested before the loop exists, when there is nothing to quit yet.
    modalEnded_ = true;
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

void MWindow::EnsureInitialised() {
    if (!initialised_) {
        // Set before the call, so that a ShowWindow inside OnInitDialog does not start
        // initialisation a second time.
        initialised_ = true;
        OnInitDialog();
    }
}

void MWindow::ShowWindow(int command) {
    DUI_ON_UI_THREAD(ShowWindow(command));
    switch (command) {
    case kSwHide:
        hide();
        break;
    case kSwMaximize:
        EnsureInitialised();
        showMaximized();
        break;
    case kSwShowMinimized:
    case kSwMinimize:
        EnsureInitialised();
        showMinimized();
        break;
    case kSwRestore:
        EnsureInitialised();
        showNormal();
        break;
    // Takes kSwShowNormal, kSwShow and unlisted commands. A minimised window needs showNormal(),
    // as show() alone would leave it minimised.
    default:
        EnsureInitialised();
        if (isMinimized()) {
            showNormal();
        } else {
            show();
        }
        break;
    }
}

void MWindow::CenterWindow() {
    DUI_ON_UI_THREAD(CenterWindow());
    QRect area;
    if (parentWidget() != nullptr && parentWidget()->isVisible()) {
        area = parentWidget()->window()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // With neither a visible parent nor a screen the area stays invalid and the window keeps its
    // place.
    if (area.isValid()) {
        QRect box = geometry();
        box.moveCenter(area.center());
        move(box.topLeft());
    }
}

void MWindow::MoveWindow(int x, int y, int width, int height) {
    DUI_ON_UI_THREAD(MoveWindow(x, y, width, height));
    designSize_ = QSize(width, height);
    setGeometry(QRect(QPoint(x, y), ScaledLayout(designSize_)));
}

void MWindow::TakeLayoutScale() {
    if (designSize_.isEmpty() || isMaximized() || isFullScreen()) {
        return;
    }
    // A visible window is resized through its native handle; a hidden one may not have a handle,
    // so the widget itself is resized.
    if (isVisible()) {
        KeepDesignSize(true);
    } else {
        resize(ScaledLayout(designSize_));
    }
}

void MWindow::KeepDesignSize(bool keepOnScreen) {
    QWindow* handle = windowHandle();
    if (handle == nullptr || !isVisible() || isMaximized() || isFullScreen() ||
        designSize_.isEmpty()) {
        return;
    }
    // The native window kept its pixels while the scale changed; the widget's own geometry may
    // not have heard of it yet, so the size goes to the native window itself.
    QRect box(handle->geometry().topLeft(), ScaledLayout(designSize_));
    if (keepOnScreen && handle->screen() != nullptr) {
        const QRect area = handle->screen()->availableGeometry();
        // Clamps to the available area, the near edge winning. On an area from 0 to 1919, a box
        // 800 wide at 1500 moves to 1120; one 2000 wide would get -80 from the inner minimum and
        // ends at 0.
        box.moveLeft(std::max(area.left(), std::min(box.left(), area.right() + 1 - box.width())));
        box.moveTop(std::max(area.top(), std::min(box.top(), area.bottom() + 1 - box.height())));
    }
    if (box != handle->geometry()) {
        handle->setGeometry(box);
    }
}

void MWindow::SetWindowPos(int x, int y, int width, int height) {
    MoveWindow(x, y, width, height);
}

void MWindow::SetTopMost(bool topMost) {
    DUI_ON_UI_THREAD(SetTopMost(topMost));
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    // Changing a window flag hides the widget in Qt, so a window that was visible has to be shown
    // again.
    if (visible) {
        show();
    }
}

QPoint MWindow::ClientToScreen(const QPoint& point) const {
    return mapToGlobal(point);
}

QRect MWindow::GetClientRect() const {
    return rect();
}

void MWindow::SetTimer(int id, int milliseconds) {
    DUI_ON_UI_THREAD(SetTimer(id, milliseconds));
    // A reference into the map: a new id yields a null slot that is filled here once. Later calls
    // reuse the timer, so the timeout is connected only once per id.
    QTimer*& timer = timers_[id];
    if (timer == nullptr) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    const double scaled = milliseconds * Manager::TimerScale();
    // At least 1 ms is kept, since a zero interval would fire on every pass of the event loop.
    // With scale 0.01, 2000 ms becomes 20 and 5 ms becomes 1.
    timer->start(static_cast<int>(std::lround(scaled < 1 ? 1 : scaled)));
}

void MWindow::KillTimer(int id) {
    DUI_ON_UI_THREAD(KillTimer(id));
    auto found = timers_.find(id);
    if (found != timers_.end()) {
        found->second->stop();
    }
}

bool MWindow::IsTimerActive(int id) const {
    auto found = timers_.find(id);
    return found != timers_.end() && found->second->isActive();
}

void MWindow::SetIcon(const QIcon& icon) {
    setWindowIcon(icon);
}

void MWindow::DestroyWindow() {
    if (destroyed_) {
        return;
    }
    // Set first so that a nested call from OnDestroy returns at once. Timers are stopped after
    // OnDestroy, which catches those it starts. The object itself is not deleted.
    destroyed_ = true;
    OnDestroy();
    for (auto& [id, timer] : timers_) {
        timer->stop();
    }
    if (loop_ != nullptr) {
        loop_->quit();
    }
    hide();
}

void MWindow::PostMessage(uint32_t message, MsgParam wParam, MsgParam lParam) {
    // Qt's queue takes ownership of the event and deletes it after delivery; the handler's return
    // value is lost, unlike with SendMessage.
    QCoreApplication::postEvent(this, new WindowMessageEvent(message, wParam, lParam));
}

MsgParam MWindow::SendMessage(uint32_t message, MsgParam wParam, MsgParam lParam) {
    return OnWindowMessage(message, wParam, lParam);
}

MsgParam MWindow::OnWindowMessage(uint32_t message, MsgParam wParam, MsgParam lParam) {
    return DefWindowMessage(message, wParam, lParam);
}

MsgParam MWindow::DefWindowMessage(uint32_t message, MsgParam /*wParam*/, MsgParam /*lParam*/) {
    if (message == kWmClose) {
        EndModal(kModalCancel);
    }
    return 0;
}

bool MWindow::event(QEvent* event) {
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
        DropStaleInterface(*this); // before a screen reader first asks for this window
    }
    if (event->type() == kWindowMessageEvent) {
        auto* message = static_cast<WindowMessageEvent*>(event);
        OnWindowMessage(message->message_, message->wParam_, message->lParam_);
        return true;
    }
    if (event->type() == QEvent::ScreenChangeInternal) {
        // Moved to a screen of another scale: the same size in toolkit pixels there, once the
        // move has settled.
        QTimer::singleShot(0, this, [this] { KeepDesignSize(false); });
    }
    return QWidget::event(event);
}

void MWindow::closeEvent(QCloseEvent* event) {
    // The window manager's close goes through the window's own close handling.
    event->ignore();
    // Since the event was ignored, Qt leaves the window open. An OnWindowMessage override can
    // refuse the close by not passing it on; the default ends the modal run with kModalCancel.
    SendMessage(kWmClose);
}

void MWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        OnNcActivate(isActiveWindow());
    }
    QWidget::changeEvent(event);
}

} // namespace DUI
