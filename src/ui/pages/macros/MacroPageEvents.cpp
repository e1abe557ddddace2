// The macro page's event list: the event panel that edits the selected event, and the insert
// and event menus.

#include "ui/pages/macros/MacroPage.h"

#include "i18n/LanguageText.h"
#include "macros/MacroLimits.h"
#include "macros/MacroNames.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/keys/KeyCapture.h"
#include "ui/pages/macros/MacroPageIds.h"

#include <QCursor>

namespace ui {

using namespace macropage;

namespace {

constexpr int kEventPanelIds[] = {kEventFrame,  kKindLabel,   kKindCombo, kValueEdit,
                                  kButtonCombo, kButtonLabel, kMoveUp,    kMoveDown};

} // namespace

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

// ------------------------------------------------------------------ menus

void MacroPage::OpenInsertMenu() {
    if (editor_->Events().ItemCount() >= kInsertItemLimit) {
        window_.MessageBoxText(macrotext::InsertLimitCaption, macrotext::LimitMessage,
                               kMessageBoxOneButton);
        return;
    }
    auto* button = window_.GetControl(kInsert);
    // Under the button's leading edge (a right-to-left menu opens leftwards from its point).
    const QPoint below = button->mapToGlobal(
        QPoint(button->isRightToLeft() ? button->width() : 0, button->height()));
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
    // Shifted towards the reading start (a right-to-left menu opens leftwards of its point).
    const int shiftX = window_.isRightToLeft() ? -kEventMenuShiftX : kEventMenuShiftX;
    menu_->Create(&window_, cursor.x() + shiftX, cursor.y() + kEventMenuShiftY, kWmEventMenu,
                  kEventMenuWidth);
    for (const MenuEntry& entry : EventMenuEntries()) {
        menu_->AddMenu(LanguageText(entry.text), entry.command);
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

} // namespace ui
