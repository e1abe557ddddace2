/*
 * Shows a DPI number, a bar and, when given, a profile name in a popup at the bottom right of the
 * primary screen, and hides it again after a while. The same window serves every value:
 * CreateHidden makes it once, then each ShowValue fills the controls, moves the window to the
 * corner, shows it and sets the hide timer. OnTimer or a click on the close button hides it
 * without destroying it, ready for the next value.
 */
#include "ui/dialogs/DPIMsgDlg.h"

#include "i18n/LanguageText.h"
#include "ui/UiTexts.h"
#include "ui/dui/Buttons.h"
#include "ui/dui/LayoutScale.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Static.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace ui {

namespace {
constexpr int kInitialValue = 1600;
constexpr int kBarMaximum = 26000;
} // namespace

void DPIMsgDlg::CreateHidden(QWidget* owner) {
    Create(owner, "DPIMsgDlg", DUI::kWsPopupWindow, DUI::kWsExToolWindow,
           QRect(0, 0, kWidth, kHeight));
    // Shown and hidden at once, which leaves the window created but out of sight until ShowValue.
    ShowWindow(DUI::kSwShow);
    ShowWindow(DUI::kSwHide);
}

void DPIMsgDlg::InitUI() {
    setWindowTitle(QStringLiteral("DPI"));
    auto* close = CreateAs<DUI::CImageButton>("CImageButton", kClose, {});
    close->SetImage("sysbtn_close.png", 4);
    close->SetTooltip(LanguageText(ui_text::kTipClose));
    auto* value = CreateAs<DUI::MText>("MText", kValue, {}, std::to_string(kInitialValue));
    value->SetFont(36);
    value->SetFontStyle(1);
    value->SetAlignment(DUI::kAlignRight);
    auto* unit = CreateAs<DUI::MText>("MText", kUnit, {}, "DPI");
    unit->SetFont(20);
    unit->SetTextColor(0xFFC8C8C8);
    // The number and its unit read left to right in every language, each text on the side
    // that faces the other.
    value->setLayoutDirection(Qt::LeftToRight);
    unit->setLayoutDirection(Qt::LeftToRight);
    auto* bar = CreateAs<DUI::MProgress>("MProgress", kBar, {});
    bar->SetRange(0, kBarMaximum);
    bar->SetPos(kInitialValue);
    auto* profile = CreateAs<DUI::MText>("MText", kProfile, {});
    profile->SetFont(14);
    profile->SetTextColor(0xFFC8C8C8);
    profile->SetWordWrap(false);
    profile->SetUserText(true);
    // Stays hidden until ShowValue brings a name that is not empty.
    profile->SetVisible(false);
}

void DPIMsgDlg::UISize() {
    const int w = width();
    if (auto* c = GetControl(kClose)) {
        c->SetRect(w - 34, 6, 28, 28);
    }
    // The value ends where the unit begins. A number with its unit reads left to right in
    // every language: in a right-to-left window the pair is given mirrored, so that the
    // window's mirroring puts it back in that order.
    const auto leftToRight = [this, w](const QRect& box) {
        return DUI::MirroredIn(box, w, isRightToLeft());
    };
    if (auto* c = GetControl(kValue)) {
        // This box ends at 20 + 150 = 170 and the unit's starts at 178, a gap of 8 between the
        // right-aligned number and its unit.
        c->SetRect(leftToRight(QRect(20, 22, 150, 54)));
    }
    if (auto* c = GetControl(kUnit)) {
        c->SetRect(leftToRight(QRect(178, 36, 80, 34)));
    }
    if (auto* c = GetControl(kBar)) {
        c->SetRect(24, 90, w - 48, 10);
    }
    if (auto* c = GetControl(kProfile)) {
        c->SetRect(24, 104, w - 48, 22);
    }
}

QRect DPIMsgDlg::PlaceIn(const QRect& workArea) {
    // Added up from x and width because QRect::right() is one less than the true edge: x 0 and
    // width 1920 give 1920 here, but right() gives 1919.
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    const QSize size = DUI::ScaledLayout(QSize(kWidth, kHeight)); // its controls are scaled too
    return QRect(right - size.width() - kEdgeGap, bottom - size.height() - kEdgeGap,
                 size.width(), size.height());
}

void DPIMsgDlg::MoveToCorner() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window keeps the place it has.
    if (screen != nullptr) {
        setGeometry(PlaceIn(screen->availableGeometry()));
    }
}

int DPIMsgDlg::OnInitDialog() {
    DUI::MDialog::OnInitDialog();
    SetTopMost(true);
    MoveToCorner();
    return 1;
}

void DPIMsgDlg::changeEvent(QEvent* event) {
    DUI::MDialog::changeEvent(event);
    // The boxes of the value and the unit depend on the window's direction, so they have to be
    // computed again when it changes. Before creation there is nothing to lay out.
    if (event->type() == QEvent::LayoutDirectionChange && IsCreated()) {
        UISize();
    }
}

void DPIMsgDlg::ShowValue(int dpi, const std::string& profileName) {
    // Has to stay ahead of everything else here: the lines below touch widgets, which Qt allows on
    // the GUI thread only.
    DUI_ON_UI_THREAD(ShowValue(dpi, profileName));
    value_ = dpi;
    if (auto* profile = Ctrl<DUI::MText>(kProfile)) {
        profile->SetTitle(profileName);
        // An empty name hides the line, so a name from an earlier call does not linger.
        profile->SetVisible(!profileName.empty());
    }
    if (auto* text = Ctrl<DUI::MText>(kValue)) {
        text->SetTitle(std::to_string(dpi));
    }
    if (auto* bar = Ctrl<DUI::MProgress>(kBar)) {
        bar->SetPos(dpi);
    }
    // Placed anew for each value, since the primary screen or its work area may have changed since
    // the last one.
    MoveToCorner();
    ShowWindow(DUI::kSwShow);
    SetTimer(kHideTimer, kShowMilliseconds);
    update();
}

std::string DPIMsgDlg::ShownProfileName() const {
    auto* profile = Ctrl<DUI::MText>(kProfile);
    // isVisibleTo asks whether the label would show if the dialog did, so the name is still
    // reported after the popup has hidden itself; isVisible would be false then.
    return profile != nullptr && profile->isVisibleTo(this) ? profile->GetTitle() : std::string();
}

void DPIMsgDlg::OnTimer(int id) {
    if (id == kHideTimer) {
        // Stopped at its first tick, so one ShowValue leads to one hide.
        KillTimer(kHideTimer);
        ShowWindow(DUI::kSwHide);
    }
}

DUI::MsgParam DPIMsgDlg::OnMessage(int id, int code, DUI::MsgParam /*value*/,
                                   DUI::MsgParam /*extra*/) {
    if (id == kClose && code == DUI::kNotifyClick) {
        // The pending hide is cancelled too, as the window is already going away.
        KillTimer(kHideTimer);
        ShowWindow(DUI::kSwHide);
        return 1;
    }
    return 0;
}

void DPIMsgDlg::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), DUI::Theme::Colors().window);
    DUI::Theme::DrawCard(painter, rect(), DUI::Theme::Colors().panel, DUI::Theme::Colors().panelBorder, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DUI::Theme::Accent());
    // The accent strip, 4 units wide along the left edge, comes last because the card covers the
    // whole window and would paint over it. With no pen set, the fill gets no outline.
    painter.drawRect(QRectF(0, 0, 4, height()));
}

} // namespace ui
