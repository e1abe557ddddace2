// The device information page (versions, upgrade and restore) and the caption's version line.

#include "ui/main/DeviceMainDlg.h"

#include "i18n/ComposedText.h"
#include "i18n/LanguageText.h"
#include "ui/UiTexts.h"
#include "ui/VersionText.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/dui/UiThread.h"
#include "ui/main/FrameIds.h"
#include "ui/main/FrameLayout.h"

namespace ui {

using namespace frame;
using namespace frame_layout;

// Builds three rows on the page InitPages created: mouse firmware, receiver firmware and restore.
// The texts set here are only starting values; RefreshVersionLines writes the versions and decides
// which row is active.
void DeviceMainDlg::InitInfoPage() {
    DUI::MTabLayout* info = Page(kPageInfo);
    info->CreateAs<DUI::MPicture>("MPicture", kInfoBackground, {})->SetImage("img_area_bkg.png");
    info->CreateAs<DUI::MPicture>("MPicture", kInfoCaption, {})->SetImage("img_area_caption.png");
    auto* title = info->CreateAs<DUI::MText>("MText", kInfoTitle, {}, LanguageText(ui_text::kTabInfo));
    title->SetFont(18);
    title->SetFontStyle(1);
    for (int id : {kInfoRow1, kInfoRow2, kInfoRow3}) {
        info->CreateAs<DUI::MPicture>("MPicture", id, {})->SetImage("img_area_content.png");
    }
    for (int id : {kInfoDot1, kInfoDot2, kInfoDot3}) {
        auto* dot = info->CreateAs<DUI::CRoundArea>("CRoundArea", id, {});
        dot->SetColor(DUI::Theme::ToColorRef(DUI::Manager::SelectColor()));
    }
    const std::pair<int, int> labels[] = {{kMouseVersionText, ui_text::kMouseVersion},
                                          {kReceiverVersionText, ui_text::kReceiverVersion},
                                          {kRestoreText, ui_text::kRestore}};
    for (const auto& [id, text] : labels) {
        auto* label = info->CreateAs<DUI::MText>("MText", id, {}, LanguageText(text));
        label->SetFont(16);
        label->SetWordWrap(false);
    }
    for (int id : {kMouseStatusText, kReceiverStatusText}) {
        auto* status = info->CreateAs<DUI::MText>("MText", id, {}, LanguageText(ui_text::kLatest));
        status->SetTextColor(kDimText);
        status->SetFont(13);
        status->SetWordWrap(false);
    }
    for (int id : {kMouseUpgradeButton, kReceiverUpgradeButton}) {
        info->CreateAs<DUI::MButton>("MButton", id, {}, LanguageText(ui_text::kUpgrade))
            ->SetImage("img_button.png", 4);
    }
    info->CreateAs<DUI::MButton>("MButton", kInfoRestoreButton, {}, LanguageText(ui_text::kRestore))
        ->SetImage("img_button.png", 4);
}

// Places the controls in the page's own coordinates, row by row from a table of ids. Does nothing
// until the page exists.
void DeviceMainDlg::SizeInfoPage() {
    DUI::MTabLayout* info = Page(kPageInfo);
    if (info == nullptr) {
        return;
    }
    const QSize size = DUI::LayoutSize(*info);
    const int w = size.width();
    const int h = size.height();
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
    place(kInfoBackground, 0, 0, w, h);
    place(kInfoCaption, 0, 0, w, 52);
    place(kInfoTitle, 24, 10, 400, 32);
    // One line for each row: background, dot, label, status, button. A 0 means the row has no such
    // control, as with restore, which has no status line.
    const int rowIds[3][5] = {
        {kInfoRow1, kInfoDot1, kMouseVersionText, kMouseStatusText, kMouseUpgradeButton},
        {kInfoRow2, kInfoDot2, kReceiverVersionText, kReceiverStatusText, kReceiverUpgradeButton},
        {kInfoRow3, kInfoDot3, kRestoreText, 0, kInfoRestoreButton},
    };
    for (int row = 0; row < 3; ++row) {
        // Rows start at 76, 180 and 284; each is 88 high, which leaves gaps of 16. Dot and button
        // are both centred on the row's middle, at y + 44.
        const int y = 76 + row * 104;
        place(rowIds[row][0], 24, y, w - 48, 88);
        place(rowIds[row][1], 48, y + 38, 12, 12);
        if (rowIds[row][3] != 0) {
            place(rowIds[row][2], 76, y + 14, w - 400, 30);
            place(rowIds[row][3], 76, y + 46, w - 400, 24);
        } else {
            // Without a status below it the label is centred too: 29 plus half of 30 is 44.
            place(rowIds[row][2], 76, y + 29, w - 400, 30);
        }
        // Ends at w - 48, which is 24 inside the row's right edge. The texts end at w - 324, so 80
        // stay free before the button.
        place(rowIds[row][4], w - 244, y + 24, 196, 40);
    }
}

// Rewrites the caption's version and both firmware rows from the core's present state. Only the
// connection in use has a version to show: mode 1 fills the receiver's row, any other mode the
// mouse's. The other row falls back to its bare label, an empty status and a disabled button.
void DeviceMainDlg::RefreshVersionLines() {
    DUI_ON_UI_THREAD(RefreshVersionLines());
    const AppLinks links = core_.Links();
    if (auto* version = Ctrl<DUI::MText>(kVersion)) {
        // A line given to SetVersionLine wins; the line composed from the program's version serves
        // only while none has been set.
        version->SetTitle(!versionLine_.empty()
                              ? versionLine_
                              : LabelledValue(LanguageText(ui_text::kSoftwareVersion),
                                              "v" + links.version));
    }
    auto* mouse = Ctrl<DUI::MText>(kMouseVersionText);
    auto* receiver = Ctrl<DUI::MText>(kReceiverVersionText);
    if (mouse == nullptr || receiver == nullptr) {
        return;
    }
    mouse->SetTitle(LanguageText(ui_text::kMouseVersion));
    receiver->SetTitle(LanguageText(ui_text::kReceiverVersion));
    // Both are emptied first because SetFirmwareStatus writes only the row in use; without this
    // the other row would keep its status from before a change of mode.
    Ctrl<DUI::MText>(kMouseStatusText)->SetTitle({});
    Ctrl<DUI::MText>(kReceiverStatusText)->SetTitle({});
    const int mode = core_.SelectedMode();
    const int release = core_.ReleaseNumber(mode == 1 ? 1 : 0);
    auto* mouseButton = Ctrl<DUI::MButton>(kMouseUpgradeButton);
    auto* receiverButton = Ctrl<DUI::MButton>(kReceiverUpgradeButton);
    if (mode == 1) {
        receiver->SetTitle(DeviceVersionLine(LanguageText(ui_text::kReceiverVersion), release));
        mouseButton->SetEnabled(false);
        receiverButton->SetEnabled(true);
    } else {
        mouse->SetTitle(DeviceVersionLine(LanguageText(ui_text::kMouseVersion), release));
        mouseButton->SetEnabled(true);
        receiverButton->SetEnabled(false);
    }
    // A failed check is remembered, so a refresh repeats the failure in the present language and
    // does not claim that the firmware is the latest. The button is left enabled in that case.
    if (firmwareFailure_) {
        SetFirmwareStatus(CheckFailureText(*firmwareFailure_), true);
        EnableFirmwareButton(true);
    } else {
        SetFirmwareStatus(LanguageText(ui_text::kLatest));
    }
}

// Only stores the result and writes no text; a firmware failure reaches the page with the next
// RefreshVersionLines. Passing no failure clears the earlier one of that kind, and the other kind
// is not touched.
void DeviceMainDlg::SetCheckFailure(UpdateKind kind, std::optional<CheckFailure> failure) {
    DUI_ON_UI_THREAD(SetCheckFailure(kind, failure));
    (kind == UpdateKind::kSoftware ? softwareFailure_ : firmwareFailure_) = std::move(failure);
}

void DeviceMainDlg::SetFirmwareStatus(const std::string& text, bool failed) {
    DUI_ON_UI_THREAD(SetFirmwareStatus(text, failed));
    // The row is chosen when the call runs on the window's thread, by the mode selected at that
    // moment.
    const int id = core_.SelectedMode() == 1 ? kReceiverStatusText : kMouseStatusText;
    if (auto* line = Ctrl<DUI::MText>(id)) {
        line->SetTitle(text);
        // Set on every call, so that a normal status after a failed one returns to the dim colour.
        line->SetTextColor(failed ? kStatusFailedText : kDimText);
    }
}

void DeviceMainDlg::EnableFirmwareButton(bool enabled) {
    DUI_ON_UI_THREAD(EnableFirmwareButton(enabled));
    // The same choice as in SetFirmwareStatus, so that status and button change in the same row.
    // The other row's button is left as RefreshVersionLines set it.
    const int id = core_.SelectedMode() == 1 ? kReceiverUpgradeButton : kMouseUpgradeButton;
    if (DUI::MControl* button = GetControl(id)) {
        button->SetEnabled(enabled);
    }
}

void DeviceMainDlg::SetVersionLine(const std::string& line) {
    DUI_ON_UI_THREAD(SetVersionLine(line));
    // Kept so that RefreshVersionLines writes the same line again. An empty line blanks the
    // caption now and lets the next refresh go back to the composed version.
    versionLine_ = line;
    if (auto* version = Ctrl<DUI::MText>(kVersion)) {
        version->SetTitle(line);
    }
}

} // namespace ui
