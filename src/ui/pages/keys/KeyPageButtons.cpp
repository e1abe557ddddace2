// The key page's button list and mouse picture: filled from the mouse's definition, described
// from the store, and the selection that opens the function panel.

#include "ui/pages/keys/KeyPage.h"

#include "catalogue/DeviceCatalogue.h"
#include "i18n/LanguageText.h"
#include "keys/AssignmentText.h"
#include "store/ConfigStore.h"
#include "store/Records.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/pages/keys/KeyPageIds.h"
#include "worker/tasks/DeviceMainCore.h"

#include <cstdlib>

namespace ui {

using namespace keypage;

// ------------------------------------------------------------------ buttons and refresh

void KeyPage::FillButtons() {
    auto* list = window_.Ctrl<DUI::MouseKeyCtrl>(kButtonList);
    auto* picture = window_.Ctrl<DUI::MouseCtrl>(kMousePicture);
    if (list == nullptr || picture == nullptr) {
        return;
    }
    const DeviceDefinition definition = core_.Catalogue().Definition();
    if (definitionShown_ && definition.definitionName == shownDefinition_) {
        return;
    }
    definitionShown_ = true;
    shownDefinition_ = definition.definitionName;
    list->DeleteAllItems();
    picture->DeleteAllItems();
    if (definition.callouts.empty()) {
        int number = 1;
        for (const PlaceholderButton& button : kPlaceholderButtons) {
            const std::string name = LanguageText(text::Placeholder) + " " + std::to_string(number++);
            list->AddItem(name, LanguageText(button.descText), button.keyValue);
        }
        picture->SetMouseImage("");
        return;
    }
    picture->SetMouseImage(definition.mouseImage.empty() ? std::string()
                                                         : "device/" + definition.mouseImage);
    for (const KeyCallout& callout : definition.callouts) {
        const std::string name = LanguageText(callout.nameText);
        list->AddItem(name, DefaultDescription(callout.keyValue), callout.keyValue);
        picture->AddItem(name, callout.keyValue, callout.direction, callout.x1, callout.x2,
                         callout.y, callout.dashed);
    }
}

std::string KeyPage::DefaultDescription(int keyCode) const {
    const DeviceDefinition definition = core_.Catalogue().Definition();
    for (const KeyMacroRecord& entry : definition.defaultKeys) {
        if (entry.key_code == keyCode) {
            return LanguageText(std::atoi(entry.macro_desc.c_str()));
        }
    }
    for (const KeyCallout& callout : definition.callouts) {
        if (callout.keyValue == keyCode) {
            return LanguageText(callout.descText);
        }
    }
    for (const PlaceholderButton& button : kPlaceholderButtons) {
        if (definition.callouts.empty() && button.keyValue == keyCode) {
            return LanguageText(button.descText);
        }
    }
    return {};
}

void KeyPage::SetListDescription(int keyCode, const std::string& text) {
    auto* list = window_.Ctrl<DUI::MouseKeyCtrl>(kButtonList);
    if (list == nullptr) {
        return;
    }
    const int index = list->FindKeyValue(keyCode);
    if (index >= 0) {
        list->SetItemKeyDesc(index, text);
    }
}

void KeyPage::Refresh() {
    FillButtons();
    auto* list = window_.Ctrl<DUI::MouseKeyCtrl>(kButtonList);
    auto* picture = window_.Ctrl<DUI::MouseCtrl>(kMousePicture);
    if (list == nullptr || picture == nullptr) {
        return;
    }
    currentKeyCode_ = 0;
    list->SetSelectItem(0);
    picture->SetSelectItem(0);
    window_.Ctrl<DUI::MText>(kButtonName)->SetTitle(list->GetItemKeyName(0));
    for (int i = 0; i < list->GetItemCount(); ++i) {
        list->SetItemKeyDesc(i, DefaultDescription(list->GetItemKeyValue(i)));
    }
    std::vector<KeyMacroRecord> rows;
    core_.Store().ListKeys(core_.State().currentProfile, rows);
    for (const KeyMacroRecord& row : rows) {
        if (row.fn_layer == 0) {
            SetListDescription(row.key_code, DescribeAssignment(row));
        }
    }
    RefreshFunctionPanel();
}

void KeyPage::SelectButton(int index, bool fromList) {
    auto* list = window_.Ctrl<DUI::MouseKeyCtrl>(kButtonList);
    auto* picture = window_.Ctrl<DUI::MouseCtrl>(kMousePicture);
    if (index < 0) {
        if (fromList) {
            ShowFunctionPanel(false);
        }
        return;
    }
    if (fromList) {
        picture->SetSelectItem(index);
    } else {
        list->SetSelectItem(index);
    }
    currentKeyCode_ = list->GetItemKeyValue(index);
    window_.Ctrl<DUI::MText>(kButtonName)->SetTitle(list->GetItemKeyName(index));
    RefreshFunctionPanel();
    if (fromList) {
        ShowFunctionPanel(true);
    }
}

} // namespace ui
