#include "ui/pages/macros/MacroPage.h"

#include "i18n/LanguageText.h"
#include "macros/MacroFile.h"
#include "macros/MacroLimits.h"
#include "macros/MacroNames.h"
#include "store/ConfigStore.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/keys/KeyCapture.h"
#include "ui/pages/keys/KeyPageIds.h"
#include "ui/pages/macros/RecordEditDlg.h"
#include "worker/tasks/DeviceMainCore.h"

#include <QCursor>
#include <QFileDialog>

namespace ui {

namespace {

enum ControlId : int {
    kFrameLeft = 150,
    kCaptionLeft = 151,
    kTitle = 152,
    kFrameMiddle = 153,
    kListCaption = 154,
    kCaptionMiddle = 155,
    kMacroList = 156,
    kNewMacro = 157,
    kDeleteMacro = 158,
    kFrameRight = 159,
    kEventsCaption = 160,
    kCaptionRight = 161,
    kEventHeader = 162,
    kColumnNumber = 163,
    kColumnType = 164,
    kColumnEvent = 165,
    kEventList = 166,
    kInsert = 167,
    kDeleteEvent = 168,
    kDeleteAllEvents = 169,
    kCaptionPlay = 170,
    kEventFrame = 171,
    kRecord = 172,
    kDelayCaption = 173,
    kNoDelay = 174,
    kRealDelay = 175,
    kFixedDelay = 176,
    kFixedDelayEdit = 178,
    kDelayUnit = 179,
    kPlayCaption = 180,
    kPlayHeld = 181,
    kPlayToggle = 182,
    kPlayCount = 183,
    kPlayCountEdit = 184,
    kKindLabel = 185,
    kKindCombo = 186,
    kValueEdit = 187,
    kButtonCombo = 188,
    kButtonLabel = 189,
    kMoveUp = 190,
    kMoveDown = 191,
};

namespace text {
constexpr int Title = 350;
constexpr int ListCaption = 352;
constexpr int NewMacro = 353;
constexpr int Delete = 30;
constexpr int Events = 355;
constexpr int Insert = 39;
constexpr int DeleteEvent = 357;
constexpr int DeleteAll = 404;
constexpr int Delay = 360;
constexpr int Play = 364;
constexpr int KeyTip = 385;
constexpr int Import = 26;
constexpr int Export = 27;
constexpr int ImportAll = 410;
constexpr int ExportAll = 411;
} // namespace text

constexpr const char* kRecordIcon = "icon\\icon_rec.png";
constexpr const char* kStopIcon = "icon\\icon_stop_rec.png";
constexpr const char* kDelayGroup = "IDC_MACRO_STC_DELAYSET";
constexpr const char* kPlayGroup = "IDC_MACRO_RADIO_LOOP1";
constexpr int kInsertMenuWidth = 170;
constexpr int kEventMenuWidth = 120;
constexpr int kEventMenuShiftX = -125;
constexpr int kEventMenuShiftY = 2;
constexpr int kDelayEditChars = 5;
constexpr int kKeyEditChars = 10;
constexpr int kPlayEditChars = 3;

// Macro list menu commands.
namespace filecmd {
constexpr int Import = 101;
constexpr int Export = 102;
constexpr int ImportAll = 105;
constexpr int ExportAll = 106;
} // namespace filecmd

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

// Everything recording disables (all but the record button).
constexpr int kRecordingDisabled[] = {
    kMacroList,      kNewMacro,        kDeleteMacro, kEventList, kInsert,
    kDeleteEvent,    kDeleteAllEvents, kNoDelay,     kRealDelay, kFixedDelay,
    kFixedDelayEdit, kPlayHeld,        kPlayToggle,  kPlayCount, kPlayCountEdit,
    kKindCombo,      kValueEdit,       kButtonCombo, kMoveUp,    kMoveDown,
};

constexpr int kEventPanelIds[] = {kEventFrame,  kKindLabel,   kKindCombo, kValueEdit,
                                  kButtonCombo, kButtonLabel, kMoveUp,    kMoveDown};

std::string DialogPath(const QString& path) {
    return path.toStdString();
}

} // namespace

MacroPage::MacroPage(DeviceMainDlg& window, DeviceMainCore& core)
    : window_(window), core_(core), editor_(std::make_unique<MacroEditor>(core.Store())) {
    keyDialog_ = [this] { return RecordEditDlg::Run(&window_); };
    const QString filter = QStringLiteral("Macro (*.xml)");
    openDialog_ = [this, filter] {
        return DialogPath(QFileDialog::getOpenFileName(&window_, {}, {}, filter));
    };
    // The save dialog asks before it replaces an existing file.
    saveDialog_ = [this, filter] {
        return DialogPath(QFileDialog::getSaveFileName(&window_, {}, {}, filter));
    };
}

MacroPage::~MacroPage() {
    KeyCapture::Release(this);
}

void MacroPage::SetTickSource(TickSource ticks) {
    const int macroId = editor_->MacroId();
    editor_ = std::make_unique<MacroEditor>(core_.Store(), std::move(ticks));
    editor_->ShowMacro(macroId);
}

// ------------------------------------------------------------------ building

void MacroPage::InitPage() {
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
    RebindTexts();
    ShowEventPanel(false);
}

void MacroPage::RebindTexts() {
    for (const auto& [id, number] : kTitles) {
        if (auto* control = window_.Ctrl<DUI::MControlFont>(id)) {
            control->SetTitle(LanguageText(number));
        }
    }
    if (auto* record = window_.Ctrl<DUI::CIconButton>(kRecord)) {
        record->SetTitle(
            LanguageText(editor_->IsRecording() ? macrotext::StopTitle : macrotext::RecordTitle));
    }
    if (auto* buttons = window_.Ctrl<DUI::MComboBox>(kButtonCombo)) {
        const int selected = buttons->GetCurSel();
        buttons->ResetContent();
        for (const MouseButtonChoice& choice : MouseButtonChoices()) {
            buttons->AddItem(LanguageText(choice.text), choice.data);
        }
        buttons->SetCurSel(selected);
    }
    if (auto* kinds = window_.Ctrl<DUI::MComboBox>(kKindCombo)) {
        for (int i = 0; i < kinds->GetItemCount(); ++i) {
            kinds->SetItemText(
                i, LanguageText(EventKindText(static_cast<int>(kinds->GetItemData(i)))));
        }
    }
    if (!editor_->IsRecording()) {
        LoadMacroList();
    }
}

void MacroPage::SizePage() {
    DUI::MTabLayout* page = window_.Page(frame::kPageMacro);
    if (page == nullptr) {
        return;
    }
    const int w = page->width();
    const int h = page->height();
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = window_.GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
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
    place(kMacroList, 10, 92, leftW - 20, h - 92 - 64);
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
    const int third = (midW - 40 - 20) / 3;
    place(kInsert, midX + 20, h - 54, third, 40);
    place(kDeleteEvent, midX + 30 + third, h - 54, third, 40);
    place(kDeleteAllEvents, midX + 40 + 2 * third, h - 54, third, 40);
    // Delay and play settings, then the event panel.
    const int inner = rightX + 20;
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
    place(kEventFrame, rightX + 10, panelY, rightW - 20, h - panelY - 10);
    place(kKindLabel, inner, panelY + 14, 130, 34);
    place(kKindCombo, inner + 134, panelY + 14, rightW - 174, 34);
    place(kButtonLabel, inner, panelY + 60, 130, 34);
    place(kButtonCombo, inner + 134, panelY + 60, rightW - 174, 34);
    place(kValueEdit, inner + 134, panelY + 60, rightW - 174, 34);
    place(kMoveUp, inner + 134, panelY + 110, 60, 34);
    place(kMoveDown, inner + 204, panelY + 110, 60, 34);
}

// ------------------------------------------------------------------ macro list

void MacroPage::Refresh() {
    if (!editor_->IsRecording()) {
        LoadMacroList();
    }
}

void MacroPage::LoadMacroList() {
    auto* combo = window_.Ctrl<DUI::MComboBox2>(keypage::kMacroCombo);
    auto* macros = window_.Ctrl<DUI::MacroList>(kMacroList);
    auto* events = window_.Ctrl<DUI::CRecordList>(kEventList);
    if (macros == nullptr || events == nullptr) {
        return;
    }
    if (combo != nullptr) {
        combo->ResetContent();
    }
    macros->DeleteAllItems();
    events->DeleteAllItems();
    const std::vector<MacroListEntry> entries = ::LoadMacroList(core_.Store());
    for (const MacroListEntry& entry : entries) {
        AddListedMacro(entry.macroId, entry.shownName);
    }
    if (!entries.empty()) {
        macros->SetCurSel(0);
        if (combo != nullptr) {
            combo->SetCurSel(0);
        }
        ShowMacro(entries.front().macroId);
    } else {
        editor_->ShowMacro(0);
        ShowEventPanel(false);
    }
}

void MacroPage::AddListedMacro(int macroId, const std::string& name) {
    window_.Ctrl<DUI::MacroList>(kMacroList)->AddString(name, macroId);
    if (auto* combo = window_.Ctrl<DUI::MComboBox2>(keypage::kMacroCombo)) {
        combo->AddItem(name, macroId);
    }
}

int MacroPage::SelectedMacroId() const {
    auto* macros = window_.Ctrl<DUI::MacroList>(kMacroList);
    const int index = macros->GetCurSel();
    return index < 0 ? 0 : static_cast<int>(macros->GetItemData(index));
}

void MacroPage::ShowMacro(int macroId) {
    ShowEventPanel(false);
    auto* fixed = window_.Ctrl<DUI::MEdit>(kFixedDelayEdit);
    auto* count = window_.Ctrl<DUI::MEdit>(kPlayCountEdit);
    fixed->SetEnabled(false);
    count->SetEnabled(false);
    MacroRecord macro;
    if (macroId > 0 && core_.Store().GetMacro(macroId, macro)) {
        const int delayRadio = macro.delay_type == delaymode::None    ? kNoDelay
                               : macro.delay_type == delaymode::Fixed ? kFixedDelay
                                                                      : kRealDelay;
        window_.Ctrl<DUI::CRadioButton>(delayRadio)->SetCheck(true);
        if (delayRadio == kFixedDelay) {
            fixed->SetText(std::to_string(macro.delay_time));
            fixed->SetEnabled(true);
        }
        const int playRadio = macro.play_type == 1   ? kPlayHeld
                              : macro.play_type == 2 ? kPlayToggle
                                                     : kPlayCount;
        window_.Ctrl<DUI::CRadioButton>(playRadio)->SetCheck(true);
        if (playRadio == kPlayCount) {
            count->SetText(std::to_string(macro.play_times));
            count->SetEnabled(true);
        }
    }
    editor_->ShowMacro(macroId);
    ShowEvents();
}

void MacroPage::NewMacro() {
    auto* macros = window_.Ctrl<DUI::MacroList>(kMacroList);
    std::string name;
    const int id = CreateMacro(core_.Store(), macros->GetItemCount(), name);
    if (id <= 0) {
        return;
    }
    AddListedMacro(id, name);
    const int index = macros->GetItemCount() - 1;
    macros->SetCurSel(index);
    if (auto* combo = window_.Ctrl<DUI::MComboBox2>(keypage::kMacroCombo)) {
        combo->SetCurSel(index);
    }
    ShowMacro(id);
}

void MacroPage::DeleteMacro() {
    auto* macros = window_.Ctrl<DUI::MacroList>(kMacroList);
    const int index = macros->GetCurSel();
    const int id = SelectedMacroId();
    if (index < 0 || id <= 0 || !core_.Store().DeleteMacro(id)) {
        return;
    }
    macros->DeleteItem(index);
    auto* combo = window_.Ctrl<DUI::MComboBox2>(keypage::kMacroCombo);
    if (combo != nullptr) {
        combo->DeleteItem(index);
    }
    const int previous = index > 0 ? index - 1 : (macros->GetItemCount() > 0 ? 0 : -1);
    macros->SetCurSel(previous);
    if (combo != nullptr) {
        combo->SetCurSel(previous);
    }
    // The list now shows the macro that is selected, so later edits go to the macro shown.
    ShowMacro(SelectedMacroId());
}

void MacroPage::RenameMacro(int index) {
    auto* macros = window_.Ctrl<DUI::MacroList>(kMacroList);
    if (index < 0 || index >= macros->GetItemCount()) {
        return;
    }
    const int id = static_cast<int>(macros->GetItemData(index));
    const std::string name = macros->GetItemText(index);
    if (name.empty()) {
        MacroRecord stored;
        if (core_.Store().GetMacro(id, stored)) {
            macros->ModifyItemString(index, DisplayMacroName(stored.name));
        }
        return;
    }
    if (auto* combo = window_.Ctrl<DUI::MComboBox2>(keypage::kMacroCombo)) {
        combo->SetItemText(index, name);
    }
    std::vector<int> changed;
    RenameMacroEverywhere(core_.Store(), core_.State().currentProfile, id, name, changed);
    if (auto* keys = window_.Ctrl<DUI::MouseKeyCtrl>(keypage::kButtonList)) {
        for (int keyCode : changed) {
            const int row = keys->FindKeyValue(keyCode);
            if (row >= 0) {
                keys->SetItemKeyDesc(row, name);
            }
        }
    }
}

// ------------------------------------------------------------------ events

void MacroPage::ShowEvents() {
    auto* list = window_.Ctrl<DUI::CRecordList>(kEventList);
    list->DeleteAllItems();
    for (const MacroEvent& event : editor_->Events().Items()) {
        list->AddString(event.text, event.type, event.value, event.stamp);
    }
    list->SetCurSel(editor_->Events().Selected());
}

void MacroPage::ShowEventPanel(bool show) {
    for (int id : kEventPanelIds) {
        if (auto* control = window_.GetControl(id)) {
            control->SetVisible(show);
        }
    }
    if (!show) {
        KeyCapture::Release(this);
    }
}

void MacroPage::SelectEvent(int index) {
    editor_->Events().Select(index);
    const MacroEvent* event = editor_->Events().SelectedEvent();
    if (event == nullptr) {
        return;
    }
    ShowEventPanel(true);
    auto* buttons = window_.Ctrl<DUI::MComboBox>(kButtonCombo);
    auto* buttonLabel = window_.GetControl(kButtonLabel);
    auto* value = window_.Ctrl<DUI::MEdit>(kValueEdit);
    auto* kinds = window_.Ctrl<DUI::MComboBox>(kKindCombo);
    buttons->SetVisible(false);
    buttonLabel->SetVisible(false);
    value->SetText({});
    value->SetTipInfo({});
    const int kind = EventKindForType(event->type);
    kinds->ResetContent();
    kinds->AddItem(LanguageText(EventKindText(kind)), kind);
    kinds->SetCurSel(0);
    switch (kind) {
    case eventkind::Delay:
        value->SetLimitText(kDelayEditChars);
        value->SetNumberOnly(true);
        value->SetText(EventEditText(*event));
        break;
    case eventkind::Key:
        value->SetLimitText(kKeyEditChars);
        value->SetNumberOnly(false);
        value->SetText(EventEditText(*event));
        value->SetTipInfo(LanguageText(text::KeyTip));
        break;
    case eventkind::Mouse:
        value->SetVisible(false);
        buttons->SetVisible(true);
        buttonLabel->SetVisible(true);
        for (const MouseButtonChoice& choice : MouseButtonChoices()) {
            if (choice.bit == event->value) {
                buttons->SelectData(choice.data);
            }
        }
        break;
    default:
        break;
    }
}

void MacroPage::ChooseEventKind(int kind) {
    auto* value = window_.Ctrl<DUI::MEdit>(kValueEdit);
    window_.GetControl(kButtonCombo)->SetVisible(false);
    window_.GetControl(kButtonLabel)->SetVisible(false);
    value->SetVisible(true);
    value->SetText({});
    if (kind == eventkind::Delay) {
        value->SetLimitText(kDelayEditChars);
        value->SetNumberOnly(true);
        value->SetText(std::to_string(kInsertedDelay));
    } else if (kind == eventkind::Key) {
        value->SetLimitText(kKeyEditChars);
        value->SetNumberOnly(false);
        value->SetTipInfo(LanguageText(text::KeyTip));
    } else if (kind == eventkind::Mouse) {
        value->SetVisible(false);
        window_.GetControl(kButtonCombo)->SetVisible(true);
        window_.GetControl(kButtonLabel)->SetVisible(true);
    }
}

void MacroPage::ValueEditFocus(bool gained) {
    auto* value = window_.Ctrl<DUI::MEdit>(kValueEdit);
    const int kind = static_cast<int>(window_.Ctrl<DUI::MComboBox>(kKindCombo)->GetCurData());
    if (kind == eventkind::Key) {
        if (gained) {
            captured_ = {};
            value->SetText({});
            KeyCapture::Start(this, [this, value](const CapturedKey& key) {
                if (key.kind == capturedkind::Keyboard && !key.name.empty()) {
                    captured_ = key;
                    value->SetText(key.name);
                }
            });
            return;
        }
        KeyCapture::Release(this);
        if (captured_.virtualKey != 0) {
            editor_->EditKey(captured_.virtualKey, captured_.name);
            ShowEvents();
        }
        return;
    }
    if (gained || kind != eventkind::Delay) {
        return;
    }
    const int typed = EditNumber(value->GetText());
    const int limited = ClampTypedDelay(typed);
    if (limited != typed) {
        value->SetText(std::to_string(limited));
    }
    editor_->EditDelay(limited);
    ShowEvents();
}

void MacroPage::ChooseMouseButton() {
    const auto data = window_.Ctrl<DUI::MComboBox>(kButtonCombo)->GetCurData();
    if (editor_->EditMouseButton(static_cast<int>(data))) {
        ShowEvents();
    }
}

// ------------------------------------------------------------------ settings

int MacroPage::DelayMode() const {
    if (window_.Ctrl<DUI::CRadioButton>(kNoDelay)->GetCheck()) {
        return delaymode::None;
    }
    if (window_.Ctrl<DUI::CRadioButton>(kFixedDelay)->GetCheck()) {
        return delaymode::Fixed;
    }
    return delaymode::Real;
}

int MacroPage::PlayMode() const {
    if (window_.Ctrl<DUI::CRadioButton>(kPlayHeld)->GetCheck()) {
        return 1;
    }
    if (window_.Ctrl<DUI::CRadioButton>(kPlayToggle)->GetCheck()) {
        return 2;
    }
    return playmode::Count;
}

void MacroPage::SaveSettings() {
    auto* fixed = window_.Ctrl<DUI::MEdit>(kFixedDelayEdit);
    auto* count = window_.Ctrl<DUI::MEdit>(kPlayCountEdit);
    const int delay = DelayMode();
    const int play = PlayMode();
    if (delay == delaymode::Fixed && fixed->GetText().empty()) {
        fixed->SetText(std::to_string(kDefaultFixedDelay));
    }
    if (play == playmode::Count && count->GetText().empty()) {
        count->SetText(std::to_string(kDefaultPlayCount));
    }
    editor_->SaveSettings(delay, fixed->GetText(), play, count->GetText());
}

void MacroPage::ChooseDelayRadio(int id) {
    auto* fixed = window_.Ctrl<DUI::MEdit>(kFixedDelayEdit);
    if (id == kFixedDelay) {
        fixed->SetText(std::to_string(kDefaultFixedDelay));
        fixed->SetEnabled(true);
    } else {
        fixed->SetEnabled(false);
    }
    SaveSettings();
}

void MacroPage::ChoosePlayRadio(int id) {
    auto* count = window_.Ctrl<DUI::MEdit>(kPlayCountEdit);
    if (id == kPlayCount) {
        count->SetText(std::to_string(kDefaultPlayCount));
        count->SetEnabled(true);
    } else {
        count->SetEnabled(false);
    }
    SaveSettings();
}

void MacroPage::ClampFixedDelayEdit() {
    auto* fixed = window_.Ctrl<DUI::MEdit>(kFixedDelayEdit);
    const int typed = EditNumber(fixed->GetText());
    const int limited = ClampFixedDelay(typed);
    if (limited != typed) {
        fixed->SetText(std::to_string(limited));
        fixed->SetTooltip(std::to_string(limited));
    }
    SaveSettings();
}

void MacroPage::ClampPlayCountEdit() {
    auto* count = window_.Ctrl<DUI::MEdit>(kPlayCountEdit);
    const int typed = EditNumber(count->GetText());
    const int limited = ClampPlayCount(typed, core_.State().selectedDeviceType);
    if (limited != typed) {
        count->SetText(std::to_string(limited));
    }
    SaveSettings();
}

// ------------------------------------------------------------------ recording

void MacroPage::EnableForRecording(bool enabled) {
    for (int id : kRecordingDisabled) {
        if (auto* control = window_.GetControl(id)) {
            control->SetEnabled(enabled);
        }
    }
    for (int id : {static_cast<int>(frame::kTabStrip), static_cast<int>(frame::kProfileButton)}) {
        if (auto* control = window_.GetControl(id)) {
            control->SetEnabled(enabled);
        }
    }
    if (enabled) {
        // The edits keep their own rule: enabled only with their radio.
        window_.GetControl(kFixedDelayEdit)->SetEnabled(DelayMode() == delaymode::Fixed);
        window_.GetControl(kPlayCountEdit)->SetEnabled(PlayMode() == playmode::Count);
    }
}

void MacroPage::ToggleRecording() {
    auto* record = window_.Ctrl<DUI::CIconButton>(kRecord);
    if (editor_->IsRecording()) {
        KeyCapture::Release(this);
        editor_->StopRecording();
        EndRecordingView();
        return;
    }
    editor_->Events().Select(window_.Ctrl<DUI::CRecordList>(kEventList)->GetCurSel());
    const auto result =
        editor_->StartRecording(DelayMode(), window_.Ctrl<DUI::MEdit>(kFixedDelayEdit)->GetText());
    if (result == MacroEditor::RecordResult::NoMacro) {
        window_.MessageBoxText(macrotext::NoMacroCaption, macrotext::NoMacroMessage,
                               kMessageBoxOneButton);
        return;
    }
    if (result != MacroEditor::RecordResult::Started) {
        return;
    }
    KeyCapture::Start(this, [this](const CapturedKey& key) { OnRecordedKey(key); });
    record->SetTitle(LanguageText(macrotext::StopTitle));
    record->SetIcon(kStopIcon);
    EnableForRecording(false);
}

void MacroPage::OnRecordedKey(const CapturedKey& key) {
    switch (editor_->RecordKey(key)) {
    case MacroEditor::RecordResult::Recorded:
        ShowEvents();
        return;
    case MacroEditor::RecordResult::LimitReached:
        KeyCapture::Release(this);
        EndRecordingView();
        window_.MessageBoxText(macrotext::RecordLimitCaption, macrotext::LimitMessage,
                               kMessageBoxOneButton);
        return;
    default:
        return;
    }
}

void MacroPage::EndRecordingView() {
    auto* record = window_.Ctrl<DUI::CIconButton>(kRecord);
    record->SetTitle(LanguageText(macrotext::RecordTitle));
    record->SetIcon(kRecordIcon);
    EnableForRecording(true);
    ShowEvents();
}

// ------------------------------------------------------------------ menus

void MacroPage::OpenInsertMenu() {
    if (editor_->Events().ItemCount() >= kInsertItemLimit) {
        window_.MessageBoxText(macrotext::InsertLimitCaption, macrotext::LimitMessage,
                               kMessageBoxOneButton);
        return;
    }
    auto* button = window_.GetControl(kInsert);
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    menu_ = std::make_unique<DUI::MenuWnd>();
    menu_->Create(&window_, below.x(), below.y(), kWmInsertMenu, kInsertMenuWidth);
    for (const MenuEntry& entry : InsertMenuEntries()) {
        menu_->AddMenu(LanguageText(entry.text), entry.command);
    }
    menu_->ShowWindow(1);
}

void MacroPage::OpenEventMenu() {
    const QPoint cursor = QCursor::pos();
    menu_ = std::make_unique<DUI::MenuWnd>();
    menu_->Create(&window_, cursor.x() + kEventMenuShiftX, cursor.y() + kEventMenuShiftY,
                  kWmEventMenu, kEventMenuWidth);
    for (const MenuEntry& entry : EventMenuEntries()) {
        menu_->AddMenu(LanguageText(entry.text), entry.command);
    }
    menu_->ShowWindow(1);
}

void MacroPage::OpenMacroListMenu() {
    const QPoint cursor = QCursor::pos();
    menu_ = std::make_unique<DUI::MenuWnd>();
    menu_->Create(&window_, cursor.x(), cursor.y(), kWmMacroListMenu, kEventMenuWidth);
    menu_->AddMenu(LanguageText(text::Import), filecmd::Import);
    if (SelectedMacroId() > 0) {
        menu_->AddMenu(LanguageText(text::Export), filecmd::Export);
        menu_->AddMenu(LanguageText(text::ImportAll), filecmd::ImportAll);
        menu_->AddMenu(LanguageText(text::ExportAll), filecmd::ExportAll);
    }
    menu_->ShowWindow(1);
}

void MacroPage::RunInsert(int command) {
    editor_->Events().Select(window_.Ctrl<DUI::CRecordList>(kEventList)->GetCurSel());
    if (command == insertcmd::Key) {
        const CapturedKey key = keyDialog_ ? keyDialog_() : CapturedKey{};
        if (key.virtualKey == 0) {
            return;
        }
        editor_->Insert(command, InsertedKey{key.virtualKey, key.name});
    } else {
        editor_->Insert(command);
    }
    ShowEvents();
}

void MacroPage::RunMacroFileCommand(int command) {
    std::vector<MacroRecord> added;
    switch (command) {
    case filecmd::Import:
    case filecmd::ImportAll: {
        const std::string path = openDialog_ ? openDialog_() : std::string();
        if (path.empty()) {
            return;
        }
        if (command == filecmd::Import) {
            ImportMacroFile(core_.Store(), path, added);
        } else {
            ImportAllMacrosFile(core_.Store(), path, added);
        }
        for (const MacroRecord& macro : added) {
            AddListedMacro(macro.macro_id, macro.name);
        }
        return;
    }
    case filecmd::Export: {
        auto* macros = window_.Ctrl<DUI::MacroList>(kMacroList);
        const int index = macros->GetCurSel();
        if (index < 0) {
            return;
        }
        const std::string path = saveDialog_ ? saveDialog_() : std::string();
        if (!path.empty()) {
            ExportMacroFile(core_.Store(), static_cast<int>(macros->GetItemData(index)),
                            macros->GetItemText(index), path);
        }
        return;
    }
    case filecmd::ExportAll: {
        const std::string path = saveDialog_ ? saveDialog_() : std::string();
        if (!path.empty()) {
            ExportAllMacrosFile(core_.Store(), path);
        }
        return;
    }
    default:
        return;
    }
}

// ------------------------------------------------------------------ notifications

DUI::MsgParam MacroPage::OnPageMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam) {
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
            editor_->Events().Select(static_cast<int>(value));
            OpenEventMenu();
        }
        return 1;
    case kInsert:
        OpenInsertMenu();
        return 1;
    case kDeleteEvent:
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
        ChooseEventKind(static_cast<int>(window_.Ctrl<DUI::MComboBox>(kKindCombo)->GetCurData()));
        return 1;
    case kValueEdit:
        if (code == DUI::kNotifySecondary || code == DUI::kNotifyCommitted) {
            ValueEditFocus(code == DUI::kNotifySecondary);
        }
        return 1;
    case kButtonCombo:
        ChooseMouseButton();
        return 1;
    case kMoveUp:
    case kMoveDown:
        editor_->RunEventCommand(id == kMoveUp ? eventcmd::Up : eventcmd::Down);
        ShowEvents();
        return 1;
    default:
        return 0;
    }
}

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
        editor_->RunEventCommand(command);
        ShowEvents();
        return 1;
    default:
        return 0;
    }
}

} // namespace ui
