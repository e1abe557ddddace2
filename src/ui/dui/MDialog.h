#pragma once
// A toolkit dialog: builds its controls in InitUI, places them in UISize, receives control
// notifications in OnMessage, and ends a modal run with DoOK (1) or DoCancel (2).

#include "ui/dui/ControlHost.h"
#include "ui/dui/MWindow.h"

#include <QColor>

#include <map>
#include <optional>
#include <set>

class QTimer;

namespace DUI {

class MDialog : public MWindow, public ControlHost {
    Q_OBJECT
public:
    MDialog();
    ~MDialog() override;

    bool Create(QWidget* parent, const std::string& name, uint32_t style, uint32_t exStyle,
                const QRect& rect) override;

    MControl* GetControl(int id) const;
    template <class T> T* Ctrl(int id) const { return dynamic_cast<T*>(GetControl(id)); }

    void DoOK() { EndModal(kModalOk); }
    void DoCancel() { EndModal(kModalCancel); }
    // Sets the tick rate of the animation of controls that registered with AddMTimer. The ticks
    // run only while one of them animates (MControl::IsAnimating); AnimationStarted resumes them.
    void SetMTimer(int interval);
    // A registered control began to animate: ticks resume if SetMTimer was called.
    void AnimationStarted();
    bool AnimationTicking() const;
    // Background: mode 0 flat, 1 rounded with `radius`, 3 card; colours fill and border.
    void SetBackMode(int mode, int radius = 0);
    void SetBackColors(uint32_t fill, uint32_t border);
    void SetLayeredWindow(bool layered) { layered_ = layered; }
    void LoadBKImage(const std::string& file) { backImage_ = file; }

    // Entry of every control notification (UI thread): calls OnMessage.
    MsgParam DispatchNotification(int id, int code, MsgParam value, MsgParam extra);
    void ForgetControl(MControl* control);
    void RegisterControl(MControl* control);
    void AddAnimated(MControl* control);
    // Widens buttons whose text needs more room once the events queued now are handled (after
    // a page placed its controls or changed texts); see ButtonWidening.h.
    void ScheduleButtonWidening();

protected:
    virtual void InitUI() {}
    virtual void UISize() {}
    virtual MsgParam OnMessage(int /*id*/, int /*code*/, MsgParam /*value*/, MsgParam /*extra*/) {
        return 0;
    }

    QWidget* HostWidget() override { return this; }
    MDialog* HostDialog() override { return this; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Height of the band at the top by which the window can be dragged.
    int dragBand_ = 64;

private:
    void AnimationTick();
    bool AnyAnimating() const;

    std::map<int, MControl*> controls_;
    std::set<MControl*> animated_;
    QTimer* animation_ = nullptr;
    int animationInterval_ = 0; // 0 until SetMTimer
    int backMode_ = 0;
    int backRadius_ = 0;
    // Colours given by SetBackColors (for the dark scheme); none: the scheme's window colours.
    std::optional<QColor> backFill_;
    std::optional<QColor> backBorder_;
    std::string backImage_;
    bool layered_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
    bool wideningPending_ = false;
};

} // namespace DUI
