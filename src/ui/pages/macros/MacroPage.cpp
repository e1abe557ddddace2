// The macro page: building and placing its controls, and routing their notifications.

#include "ui/pages/macros/MacroPage.h"

#include "i18n/LanguageText.h"
#include "macros/MacroNames.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/keys/KeyCapture.h"
#include "ui/pages/macros/MacroPageIds.h"
#include "ui/pages/macros/RecordEditDlg.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"


namespace ui {

using namespace macropage;

namespace {

// Static texts: control id → text number.
constexpr std::pair<int, int> kTitles[] = {
    {kTitle, text::Title},
    {kListCaption, text::ListCaption},
    {kNewMacro, text::NewMacro},
    {kDeleteMacro, text::Delete},
    {kEventsCaption, text::Events},
    {kColumnNumber, 388},
    {kColumnType, 389},
    {kColumnEvent, 390},
    {kInsert, text::Insert},
    {kDeleteEvent, text::DeleteEvent},
    {kDeleteAllEvents, text::DeleteAll},
    {kDelayCaption, text::Delay},
    {kNoDelay, 361},
    {kRealDelay, 362},
    {kFixedDelay, 363},
    {kPlayCaption, text::Play},
    {kPlayHeld, 365},
    {kPlayToggle, 366},
    {kPlayCount, 367},
    {kKindLabel, 391},
    {kButtonLabel, 392},
};

} // namespace

// Sets up the default routes to the outside: tasks go to the core's queue, and the dialogs open
// over the main window. The lambdas keep references to the window and the core, so both must
// outlive the page. SendWhenPlayed needs editor_ to exist already.
MacroPage::MacroPage(DeviceMainDlg& window, DeviceMainCore& core)
    : window_(window), core_(core), editor_(std::make_unique<MacroEditor>(core.Store())),
      queue_([&core](int task) { core.Queue(task); }) {
    SendWhenPlayed();
    keyDialog_ = [this] { return RecordEditDlg::Run(&window_); };
    const QString filter = QStringLiteral("Macro (*.xml)");
    openDialog_ = [this, filter] { return ChooseXmlFileToOpen(&window_, filter); };
    // The save dialog asks before it replaces an existing file.
    saveDialog_ = [this, filter] { return ChooseXmlFileToSave(&window_, filter); };
}

// Releases the capture under this page's own pointer, so that it does not go on referring to a
// destroyed page.
MacroPage::~MacroPage() {
    KeyCapture::Release(this);
}

// The tick source is given to the editor's constructor, so the whole editor is replaced. The macro
// id has to be read before the old editor goes; the stored hook belongs to that editor and is set
// again before the macro is shown. Nothing else is carried over.
void MacroPage::SetTickSource(TickSource ticks) {
    const int macroId = editor_->MacroId();
    editor_ = std::make_unique<MacroEditor>(core_.Store(), std::move(ticks));
    SendWhenPlayed();
    editor_->ShowMacro(macroId);
}

// Must be called again for each new editor. The profile and the store are read when the hook runs,
// not when it is set, so the test follows a change of profile. A macro that no button of the
// current profile plays queues nothing here.
void MacroPage::SendWhenPlayed() {
    // The mouse keeps the macro a button plays: a change to it goes out with the button table.
    editor_->SetStoredHook([this](int macroId) {
        if (!ButtonsPlayingMacro(core_.Store(), core_.State().currentProfile, macroId).empty()) {
            queue_(kTaskWriteButtons);
        }
    });
}

// ------------------------------------------------------------------ building

void MacroPage::InitPage() {
    // The controls get empty rectangles, which SizePage fills in, and most of them no text, which
    // RebindTexts supplies at the end.
    DUI::MTabLayout* page = window_.Page(frame::kPageMacro);
    if (page == nullptr) {
        return;
    }
    auto picture = [page](int id, const char* image) {
        page->CreateAs<DUI::MPicture>("MPicture", id, {})->SetImage(image);
    };
    picture(kFrameLeft, "img_area_bkg.png");
    picture(kFrameMiddle, "img_area_bkg.png");
    picture(kFrameRight, "img_area_bkg.png");
    picture(kCaptionLeft, "img_area_caption.png");
    picture(kCaptionMiddle, "img_area_caption.png");
    picture(kCaptionRight, "img_area_caption.png");
    picture(kCaptionPlay, "img_area_caption.png");
    picture(kEventHeader, "img_eventcaption.png");
    picture(kEventFrame, "img_area_content.png");
    page->CreateAs<DUI::MText>("MText", kTitle, {})->SetFont(18);
    for (int id : {kListCaption, kEventsCaption, kDelayCaption, kPlayCaption}) {
        page->CreateAs<DUI::MText>("MText", id, {})->SetFont(16);
    }
    for (int id : {kColumnNumber, kColumnType, kColumnEvent}) {
        page->CreateAs<DUI::MText>("MText", id, {});
    }
    page->Ctrl<DUI::MText>(kColumnType)->SetAlignment(DUI::kAlignCenter);
    auto* macros = page->CreateAs<DUI::MacroList>("MacroList", kMacroList, {});
    macros->SetImage("img_list_bkg.png");
    macros->SetEditImage("btn_more.png");
    macros->SetEditable(true);
    for (int id : {kNewMacro, kDeleteMacro, kInsert, kDeleteEvent, kDeleteAllEvents}) {
        page->CreateAs<DUI::MButton>("MButton", id, {})->SetImage("img_button.png");
    }
    auto* events = page->CreateAs<DUI::CRecordList>("CRecordList", kEventList, {});
    events->SetImage("icon\\icon_list.png", 8);
    events->SetItemImage("img_list_bkg.png");
    events->SetMoreImage("btn_more.png");
    auto* record = page->CreateAs<DUI::CIconButton>("CIconButton", kRecord, {});
    record->SetImage("img_button.png");
    record->SetIcon(kRecordIcon);
    // Delay and play radios are in separate groups, so that a choice in one leaves the other
    // alone.
    for (int id : {kNoDelay, kRealDelay, kFixedDelay}) {
        auto* radio = page->CreateAs<DUI::CRadioButton>("CRadioButton", id, {});
        radio->SetImage("btn_radiobox.png");
        radio->SetGroup(kDelayGroup);
    }
    for (int id : {kPlayHeld, kPlayToggle, kPlayCount}) {
        auto* radio = page->CreateAs<DUI::CRadioButton>("CRadioButton", id, {});
        radio->SetImage("btn_radiobox.png");
        radio->SetGroup(kPlayGroup);
    }
    // These defaults go with the edits below: real delay leaves the fixed delay edit disabled,
    // while play count leaves its edit enabled.
    page->Ctrl<DUI::CRadioButton>(kRealDelay)->SetCheck(true);
    page->Ctrl<DUI::CRadioButton>(kPlayCount)->SetCheck(true);
    auto* fixed = page->CreateAs<DUI::MEdit>("MEdit", kFixedDelayEdit, {}, "10");
    fixed->SetImage("img_edit.png");
    fixed->SetLimitText(kDelayEditChars);
    fixed->SetNumberOnly(true);
    fixed->SetEnabled(false);
    page->CreateAs<DUI::MText>("MText", kDelayUnit, {}, "ms");
    auto* count = page->CreateAs<DUI::MEdit>("MEdit", kPlayCountEdit, {}, "1");
    count->SetImage("img_edit.png");
    count->SetLimitText(kPlayEditChars);
    count->SetNumberOnly(true);
    // Event panel.
    page->CreateAs<DUI::MText>("MText", kKindLabel, {});
    // Created without items. RebindTexts only renames the items this box already has, whereas it
    // fills the button box from scratch.
    page->CreateAs<DUI::MComboBox>("MComboBox", kKindCombo, {})->SetImage("img_combobox.png");
    page->CreateAs<DUI::MText>("MText", kButtonLabel, {});
    page->CreateAs<DUI::MComboBox>("MComboBox", kButtonCombo, {})->SetImage("img_combobox.png");
    auto* value = page->CreateAs<DUI::MEdit>("MEdit", kValueEdit, {});
    value->SetImage("img_edit.png");
    value->SetLimitText(kDelayEditChars);
    page->CreateAs<DUI::MButton>("MButton", kMoveUp, {}, "\xE2\x96\xB2")
        ->SetImage("img_recorditem_up.png");
    page->CreateAs<DUI::MButton>("MButton", kMoveDown, {}, "\xE2\x96\xBC")
        ->SetImage("img_recorditem_down.png");
    // Has to follow the creation of the controls, because it finds them by id and skips those that
    // do not exist. It also loads the macro list for the first time.
    RebindTexts();
    ShowEventPanel(false);
}

void MacroPage::RebindTexts() {
    for (const auto& [id, number] : kTitles) {
        if (auto* control = window_.Ctrl<DUI::MControlFont>(id)) {
            control->SetTitle(LanguageText(number));
        }
    }
    // The record button has two titles, so it is not in kTitles; the editor's state decides which
    // one is shown.
    if (auto* record = window_.Ctrl<DUI::CIconButton>(kRecord)) {
        record->SetTitle(
            LanguageText(editor_->IsRecording() ? macrotext::StopTitle : macrotext::RecordTitle));
    }
    if (auto* buttons = window_.Ctrl<DUI::MComboBox>(kButtonCombo)) {
        // ResetContent discards the items, so the selected index is saved first and set again
        // afterwards. This relies on MouseButtonChoices giving the same order each time.
        const int selected = buttons->GetCurSel();
        buttons->ResetContent();
        for (const MouseButtonChoice& choice : MouseButtonChoices()) {
            buttons->AddItem(LanguageText(choice.text), choice.data);
        }
        buttons->SetCurSel(selected);
    }
    if (auto* kinds = window_.Ctrl<DUI::MComboBox>(kKindCombo)) {
        // The items are renamed in place, which keeps their number, order and data. The data is
        // the event kind from which the new text is looked up.
        for (int i = 0; i < kinds->GetItemCount(); ++i) {
            kinds->SetItemText(
                i, LanguageText(EventKindText(static_cast<int>(kinds->GetItemData(i)))));
        }
    }
    // During a recording the macro list is left as it is; only the texts above change.
    if (!editor_->IsRecording()) {
        LoadMacroList();
    }
}

void MacroPage::SizePage() {
    DUI::MTabLayout* page = window_.Page(frame::kPageMacro);
    if (page == nullptr) {
        return;
    }
    const QSize size = DUI::LayoutSize(*page);
    const int w = size.width();
    const int h = size.height();
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = window_.GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
    // The outer columns have fixed widths and the middle one takes the rest. For a page 1200 wide,
    // midX is 312, midW is 1200 - 300 - 380 - 24 = 496 and rightX is 820, which is again one gap
    // after the middle column.
    constexpr int gap = 12;
    constexpr int leftW = 300;
    constexpr int rightW = 380;
    const int midX = leftW + gap;
    const int midW = w - leftW - rightW - 2 * gap;
    const int rightX = w - rightW;
    // Macro list.
    place(kFrameLeft, 0, 0, leftW, h);
    place(kCaptionLeft, 0, 0, leftW, 52);
    place(kTitle, 20, 10, leftW - 40, 32);
    place(kListCaption, 20, 60, leftW - 40, 26);
    // The list ends at h - 64, 10 above the buttons at h - 54. The event list starts 4 lower but
    // ends at the same height.
    place(kMacroList, 10, 92, leftW - 20, h - 92 - 64);
    // Half is (300 - 40 - 10) / 2 = 125: the buttons start at 20 and 155, and the second ends at
    // 280, 20 from the column's edge.
    const int half = (leftW - 40 - 10) / 2;
    place(kNewMacro, 20, h - 54, half, 40);
    place(kDeleteMacro, 30 + half, h - 54, half, 40);
    // Event list.
    place(kFrameMiddle, midX, 0, midW, h);
    place(kCaptionMiddle, midX, 0, midW, 52);
    place(kEventsCaption, midX + 20, 10, midW - 260, 32);
    place(kRecord, midX + midW - 220, 8, 204, 36);
    place(kEventHeader, midX + 10, 60, midW - 20, 32);
    // Column headers over the list's number, icon and text.
    place(kColumnNumber, midX + 18, 60, 44, 32);
    place(kColumnType, midX + 40, 60, 56, 32);
    place(kColumnEvent, midX + 104, 60, midW - 124, 32);
    place(kEventList, midX + 10, 96, midW - 20, h - 96 - 64);
    // Two margins of 20 and two gaps of 10 come off before the division. With midW at 496 each
    // button is 436 / 3 = 145 wide, and the pixel left over stays at the right.
    const int third = (midW - 40 - 20) / 3;
    place(kInsert, midX + 20, h - 54, third, 40);
    place(kDeleteEvent, midX + 30 + third, h - 54, third, 40);
    place(kDeleteAllEvents, midX + 40 + 2 * third, h - 54, third, 40);
    // Delay and play settings, then the event panel.
    const int inner = rightX + 20;
    // The edits start 230 into the column. Radios beside them are rightW - 180 = 200 wide from 20,
    // so they end at 220 and leave 10 free.
    const int editX = rightX + rightW - 150;
    place(kFrameRight, rightX, 0, rightW, h);
    place(kCaptionRight, rightX, 0, rightW, 52);
    place(kDelayCaption, inner, 10, rightW - 40, 32);
    place(kNoDelay, inner, 60, rightW - 180, 32);
    place(kRealDelay, inner, 96, rightW - 180, 32);
    place(kFixedDelay, inner, 132, rightW - 180, 32);
    place(kFixedDelayEdit, editX, 132, 84, 32);
    place(kDelayUnit, editX + 90, 132, 40, 32);
    place(kCaptionPlay, rightX, 178, rightW, 52);
    place(kPlayCaption, inner, 188, rightW - 40, 32);
    place(kPlayHeld, inner, 238, rightW - 40, 32);
    place(kPlayToggle, inner, 274, rightW - 40, 32);
    place(kPlayCount, inner, 310, rightW - 180, 32);
    place(kPlayCountEdit, editX, 310, 84, 32);
    const int panelY = 360;
    // The frame takes the height left under the play settings, down to 10 above the page's bottom.
    place(kEventFrame, rightX + 10, panelY, rightW - 20, h - panelY - 10);
    place(kKindLabel, inner, panelY + 14, 130, 34);
    place(kKindCombo, inner + 134, panelY + 14, rightW - 174, 34);
    place(kButtonLabel, inner, panelY + 60, 130, 34);
    place(kButtonCombo, inner + 134, panelY + 60, rightW - 174, 34);
    // Shares its rectangle with kButtonCombo, so only one of the two may be visible at a time.
    place(kValueEdit, inner + 134, panelY + 60, rightW - 174, 34);
    place(kMoveUp, inner + 134, panelY + 110, 60, 34);
    place(kMoveDown, inner + 204, panelY + 110, 60, 34);
}

// ------------------------------------------------------------------ notifications

DUI::MsgParam MacroPage::OnPageMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam) {
    // Returns 1 for each id listed, even when the code is one it does not act on, and 0 for other
    // ids. Cases without a test of the code act on whatever notification their control sends, so a
    // control that sends several codes needs such a test.
    const bool click = code == DUI::kNotifyClick;
    switch (id) {
    case kMacroList:
        if (click) {
            ShowMacro(SelectedMacroId());
        } else if (code == DUI::kNotifyListContext) {
            OpenMacroListMenu();
        } else if (code == DUI::kNotifyCommitted) {
            RenameMacro(static_cast<int>(value));
        }
        return 1;
    case kNewMacro:
        NewMacro();
        return 1;
    case kDeleteMacro:
        DeleteMacro();
        return 1;
    case kEventList:
        if (click) {
            SelectEvent(static_cast<int>(value));
        } else if (code == DUI::kNotifyColorSwatch) {
            // The menu's command comes back later as kWmEventMenu without a row, so the row has to
            // be selected in the editor before the menu opens.
            editor_->Events().Select(static_cast<int>(value));
            OpenEventMenu();
        }
        return 1;
    case kInsert:
        OpenInsertMenu();
        return 1;
    case kDeleteEvent:
        // The list and the editor each hold a selection; the list's row is copied over so that
        // DeleteSelected removes the event the user sees marked. The panel is then turned off, as
        // its event is gone, and the list is shown anew.
        editor_->Events().Select(window_.Ctrl<DUI::CRecordList>(kEventList)->GetCurSel());
        editor_->DeleteSelected();
        ShowEventPanel(false);
        ShowEvents();
        return 1;
    case kDeleteAllEvents:
        editor_->DeleteAll();
        ShowEventPanel(false);
        ShowEvents();
        return 1;
    case kRecord:
        ToggleRecording();
        return 1;
    case kNoDelay:
    case kRealDelay:
    case kFixedDelay:
        ChooseDelayRadio(id);
        return 1;
    case kPlayHeld:
    case kPlayToggle:
    case kPlayCount:
        ChoosePlayRadio(id);
        return 1;
    case kFixedDelayEdit:
        // Clamping waits for the commit, so a number that is still being typed is not changed
        // halfway.
        if (code == DUI::kNotifyCommitted) {
            ClampFixedDelayEdit();
        }
        return 1;
    case kPlayCountEdit:
        if (code == DUI::kNotifyCommitted) {
            ClampPlayCountEdit();
        }
        return 1;
    case kKindCombo:
        // Passes the item's data, the event kind, and not its position in the box.
        ChooseEventKind(static_cast<int>(window_.Ctrl<DUI::MComboBox>(kKindCombo)->GetCurData()));
        return 1;
    case kValueEdit:
        // The secondary notification is passed on as true and the commit as false; other codes are
        // ignored.
        if (code == DUI::kNotifySecondary || code == DUI::kNotifyCommitted) {
            ValueEditFocus(code == DUI::kNotifySecondary);
        }
        return 1;
    case kButtonCombo:
        ChooseMouseButton();
        return 1;
    case kMoveUp:
    case kMoveDown:
        // Takes the same path as the event menu's commands: the editor changes its events, then
        // the list is refreshed.
        editor_->RunEventCommand(id == kMoveUp ? eventcmd::Up : eventcmd::Down);
        ShowEvents();
        return 1;
    default:
        return 0;
    }
}

// Receives the commands of the three popup menus. wParam holds just the command, so what it
// applies to comes from the page's and the editor's current state.
DUI::MsgParam MacroPage::OnPageWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                             DUI::MsgParam) {
    const int command = static_cast<int>(wParam);
    switch (message) {
    case kWmMacroListMenu:
        RunMacroFileCommand(command);
        return 1;
    case kWmInsertMenu:
        RunInsert(command);
        return 1;
    case kWmEventMenu:
        // The editor is called directly here, so the page has to refresh the list itself.
        editor_->RunEventCommand(command);
        ShowEvents();
        return 1;
    default:
        return 0;
    }
}

} // namespace ui
