/*
 * Keeps a dialog's controls in a table by id and drives what they share: creation, lookup,
 * animation ticks, background painting and dragging by the top band. Create makes the window, then
 * runs InitUI, where CreateControl can fill the table, and then UISize, which later resizes run
 * again. One timer serves the controls in animated_: AnimationStarted wakes it, and AnimationTick
 * stops it once none of them moves.
 */
#include "ui/dui/MDialog.h"

#include "ui/dui/ButtonWidening.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace DUI {

MControl* ControlHost::CreateControl(const std::string& className, int id, const QRect& rect,
                                     const std::string& text, int /*flag1*/, int /*flag2*/) {
    MDialog* dialog = HostDialog();
    MControl* control = MakeControl(className, dialog, id, HostWidget());
    if (control == nullptr) {
        return nullptr;
    }
    control->SetRect(rect);
    if (auto* withTitle = dynamic_cast<MControlFont*>(control); withTitle && !text.empty()) {
        withTitle->SetTitle(text);
    }
    // Registering under an id already in use makes GetControl return the new control; the older
    // one stays a child widget.
    dialog->RegisterControl(control);
    control->show();
    return control;
}

MDialog::MDialog() = default;

MDialog::~MDialog() {
    for (auto& [id, control] : controls_) {
        (void)id;
        control->disconnect();
    }
    // Children are deleted by QWidget; make sure they do not call back into a half-gone dialog.
    const auto children = findChildren<MControl*>(Qt::FindDirectChildrenOnly);
    // The tables are emptied before the deletes, so a ForgetControl call during a child's
    // destruction finds nothing to erase.
    controls_.clear();
    animated_.clear();
    for (MControl* child : children) {
        delete child;
    }
}

bool MDialog::Create(QWidget* parent, const std::string& name, uint32_t style, uint32_t exStyle,
                     const QRect& rect) {
    MWindow::Create(parent, name, style, exStyle, rect);
    InitUI();
    UISize();
    return true;
}

MControl* MDialog::GetControl(int id) const {
    auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

void MDialog::RegisterControl(MControl* control) {
    controls_[control->GetID()] = control;
}

// The pointer is compared as well as the id: if a newer control has taken the id, its entry must
// survive the older one's removal.
void MDialog::ForgetControl(MControl* control) {
    auto found = controls_.find(control->GetID());
    if (found != controls_.end() && found->second == control) {
        controls_.erase(found);
    }
    animated_.erase(control);
}

void MDialog::AddAnimated(MControl* control) {
    animated_.insert(control);
}

void MDialog::ScheduleButtonWidening() {
    if (wideningPending_) {
        return;
    }
    wideningPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass runs, so a request made during WidenButtons queues another pass.
        // Requests made while one is pending collapse into it.
        wideningPending_ = false;
        WidenButtons(*this);
    });
}

void MDialog::SetMTimer(int interval) {
    DUI_ON_UI_THREAD(SetMTimer(interval));
    // The argument picks the tick rate; the toolkit keeps animations between 20 and 60 ms.
    animationInterval_ = interval < 20 ? 30 : interval > 60 ? 60 : interval;
    if (animation_ == nullptr) {
        animation_ = new QTimer(this);
        connect(animation_, &QTimer::timeout, this, [this] { AnimationTick(); });
    }
    animation_->setInterval(animationInterval_);
    if (AnyAnimating()) {
        animation_->start();
    } else {
        animation_->stop(); // nothing moves: no ticks until a control starts animating
    }
}

void MDialog::AnimationStarted() {
    DUI_ON_UI_THREAD(AnimationStarted());
    // A running timer is left alone, because start() would begin its period again and frequent
    // calls could keep putting off the next tick.
    if (animation_ != nullptr && !animation_->isActive()) {
        animation_->start();
    }
}

bool MDialog::AnimationTicking() const {
    return animation_ != nullptr && animation_->isActive();
}

bool MDialog::AnyAnimating() const {
    for (const MControl* control : animated_) {
        if (control->IsAnimating()) {
            return true;
        }
    }
    return false;
}

void MDialog::AnimationTick() {
    bool animating = false;
    for (MControl* control : animated_) {
        if (!control->IsAnimating()) {
            continue;
        }
        // A hidden control that is animating gets no tick but still keeps the timer running, so it
        // carries on when shown. OnAnimationTick must not have its own control forgotten, as that
        // would invalidate this loop's iterator.
        animating = true;
        if (control->isVisible()) {
            control->OnAnimationTick();
        }
    }
    if (!animating) {
        animation_->stop();
    }
}

void MDialog::SetBackMode(int mode, int radius) {
    backMode_ = mode;
    backRadius_ = radius;
    update();
}

void MDialog::SetBackColors(uint32_t fill, uint32_t border) {
    backFill_ = Theme::FromColorRef(fill);
    backBorder_ = Theme::FromColorRef(border);
    update();
}

MsgParam MDialog::DispatchNotification(int id, int code, MsgParam value, MsgParam extra) {
    return OnMessage(id, code, value, extra);
}

void MDialog::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPixmap image = Theme::Skin(backImage_);
    if (!image.isNull()) {
        // A skin image is stretched over the whole window and replaces both fill and border.
        painter.drawPixmap(rect(), image);
        return;
    }
    painter.fillRect(rect(), backFill_ ? Theme::Surface(*backFill_) : Theme::Colors().window);
    painter.setPen(
        QPen(backBorder_ ? Theme::Surface(*backBorder_) : Theme::Colors().panelBorder, 1));
    // The half-pixel inset centres the one-pixel pen on the outermost pixels: at width 200 the
    // sides lie at 0.5 and 199.5.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void MDialog::resizeEvent(QResizeEvent* event) {
    MWindow::resizeEvent(event);
    PlaceChildrenAgain(*this);
    // Until Create has marked the window as created, InitUI has not run and UISize could look for
    // controls that do not exist.
    if (IsCreated()) {
        UISize();
    }
}

void MDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < dragBand_ && !isMaximized()) {
        dragging_ = true;
        // The grab point is kept relative to the frame, since move() positions the frame. A press
        // at (500, 320) on a frame at (400, 300) stores (100, 20); moving to (530, 340) then puts
        // the frame at (430, 320).
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    MWindow::mousePressEvent(event);
}

void MDialog::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragOffset_);
    }
    MWindow::mouseMoveEvent(event);
}

void MDialog::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    MWindow::mouseReleaseEvent(event);
}

void MDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    MWindow::mouseDoubleClickEvent(event);
}

} // namespace DUI
