// The macro page's macro list: loading, creating, deleting and renaming macros, their delay
// and play settings, and the import and export of macro files.

#include "ui/pages/macros/MacroPage.h"

#include "ui/pages/ImportChanges.h"
#include "i18n/LanguageText.h"
#include "macros/MacroFile.h"
#include "macros/MacroLimits.h"
#include "macros/MacroNames.h"
#include "platform/Paths.h"
#include "store/ConfigStore.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/keys/KeyPageIds.h"
#include "ui/pages/macros/MacroPageIds.h"
#include "worker/tasks/DeviceMainCore.h"

#include <QCursor>

namespace ui {

using namespace macropage;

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
    // The key page's macro chooser lists the same macros but marks only the one the selected
    // button plays: the selection here is not copied to it.
    if (!entries.empty()) {
        macros->SetCurSel(0);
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
    // Filling the list followed its end; a macro opens at its first event.
    auto* events = window_.Ctrl<DUI::CRecordList>(kEventList);
    events->EnsureVisible(std::max(events->GetCurSel(), 0));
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

// ------------------------------------------------------------------ macro files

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

void MacroPage::RunMacroFileCommand(int command) {
    std::vector<MacroRecord> added;
    switch (command) {
    case filecmd::Import:
    case filecmd::ImportAll: {
        const std::string path = openDialog_ ? openDialog_() : std::string();
        if (path.empty()) {
            return;
        }
        std::vector<std::string> changes;
        const int imported = command == filecmd::Import
                                 ? ImportMacroFile(core_.Store(), path, added, &changes)
                                 : ImportAllMacrosFile(core_.Store(), path, added, &changes);
        if (imported <= 0) {
            ShowImportFailure(window_, imported == kMacrosNotStored   ? ImportFailure::kNotStored
                                       : imported == kMacroNameNotText ? ImportFailure::kNameNotText
                                                                       : ImportFailure::kNotReadable,
                              path);
            return;
        }
        for (const MacroRecord& macro : added) {
            AddListedMacro(macro.macro_id, macro.name);
        }
        ShowImportChanges(window_, changes);
        return;
    }
    case filecmd::Export: {
        auto* macros = window_.Ctrl<DUI::MacroList>(kMacroList);
        const int index = macros->GetCurSel();
        if (index < 0) {
            return;
        }
        const std::string path = WithExtensionIfNone(saveDialog_ ? saveDialog_() : std::string(),
                                                     kXmlExtension);
        if (!path.empty()) {
            ExportMacroFile(core_.Store(), static_cast<int>(macros->GetItemData(index)),
                            macros->GetItemText(index), path);
        }
        return;
    }
    case filecmd::ExportAll: {
        const std::string path = WithExtensionIfNone(saveDialog_ ? saveDialog_() : std::string(),
                                                     kXmlExtension);
        if (!path.empty()) {
            ExportAllMacrosFile(core_.Store(), path);
        }
        return;
    }
    default:
        return;
    }
}

} // namespace ui
