#pragma once
// A top-level toolkit window: creation with a name and rectangle, modal runs on a nested event
// loop (1 after DoOK, 2 after DoCancel), show commands, numbered timers, and window messages
// delivered through the Qt event queue to OnWindowMessage.

#include "ui/dui/MControl.h"

#include <QEvent>
#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>

class QEventLoop;
class QTimer;

namespace DUI {

// Window styles and show commands the toolkit understands (values as on Windows).
inline constexpr uint32_t kWsPopup = 0x80000000u;
inline constexpr uint32_t kWsVisible = 0x10000000u;
inline constexpr uint32_t kWsClipSiblings = 0x04000000u;
inline constexpr uint32_t kWsClipChildren = 0x02000000u;
inline constexpr uint32_t kWsPopupWindow =
    kWsPopup | kWsVisible | kWsClipSiblings | kWsClipChildren;
inline constexpr uint32_t kWsExToolWindow = 0x00000080u;
inline constexpr uint32_t kWsExTopMost = 0x00000008u;

enum ShowCommand : int {
    kSwHide = 0,
    kSwShowNormal = 1,
    kSwShowMinimized = 2,
    kSwMaximize = 3,
    kSwShow = 5,
    kSwMinimize = 6,
    kSwRestore = 9,
};

// Window messages used across the program.
enum WindowMessage : uint32_t {
    kWmClose = 0x0010,
    kWmCommand = 0x0111,
};

inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

class MWindow : public QWidget {
    Q_OBJECT
public:
    MWindow();
    ~MWindow() override;

    // Creates the window: parent (may be null), window name, style, extended style, rectangle.
    virtual bool Create(QWidget* parent, const std::string& name, uint32_t style, uint32_t exStyle,
                        const QRect& rect);
    bool IsCreated() const { return created_; }
    // Shows the window (show != 0) and runs it until DoOK/DoCancel; returns 1 or 2.
    int ShowModal(int show = 1);
    bool InModalRun() const { return loop_ != nullptr; }
    void EndModal(int result);
    void ShowWindow(int command);
    void CenterWindow();
    void MoveWindow(int x, int y, int width, int height);
    void SetWindowPos(int x, int y, int width, int height);
    void SetTopMost(bool topMost);
    QPoint ClientToScreen(const QPoint& point) const;
    QRect GetClientRect() const;
    MWindow* GetSafeHwnd() { return this; }
    bool IsZoomed() const { return isMaximized(); }
    // Takes the window's own size in toolkit pixels again after the scale of its screen
    // changed (a normal window only: maximised and full-screen ones follow the screen); with
    // `keepOnScreen` it is also moved back inside the screen's available area.
    void KeepDesignSize(bool keepOnScreen = true);
    // The size given at creation or by MoveWindow, in design pixels (LayoutScale.h).
    QSize DesignSize() const { return designSize_; }
    // Takes the size of the layout scale now in force (LayoutScale.h).
    void TakeLayoutScale();

    // Numbered timers; OnTimer(id) runs on expiry until KillTimer. Setting a running timer
    // restarts it.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool IsTimerActive(int id) const;
    void SetIcon(const QIcon& icon);
    virtual void DestroyWindow();

    // Queues a window message; OnWindowMessage receives it on the UI thread.
    void PostMessage(uint32_t message, MsgParam wParam = 0, MsgParam lParam = 0);
    // Delivers a window message now (UI thread).
    MsgParam SendMessage(uint32_t message, MsgParam wParam = 0, MsgParam lParam = 0);

protected:
    // Runs once, before the window is first shown.
    virtual int OnInitDialog() { return 1; }
    virtual MsgParam OnWindowMessage(uint32_t message, MsgParam wParam, MsgParam lParam);
    virtual void OnTimer(int /*id*/) {}
    virtual int OnNcActivate(bool /*active*/) { return 1; }
    virtual void OnDestroy() {}
    // Toolkit default handling of a window message.
    MsgParam DefWindowMessage(uint32_t message, MsgParam wParam, MsgParam lParam);
    void EnsureInitialised();

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool created_ = false;
    bool initialised_ = false;
    bool destroyed_ = false;
    QEventLoop* loop_ = nullptr;
    int modalResult_ = 0;
    bool modalEnded_ = false;
    std::map<int, QTimer*> timers_;
    QSize designSize_; // the size given at creation or by MoveWindow, in design pixels
};

} // namespace DUI
