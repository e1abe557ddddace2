/*
 * Connects the main window with the profile list, the application rules and the profile file
 * functions. The page installs openers in the window, and the list's choices come back as
 * kWmProfileRequest messages, which OnPageWindowMessage hands to the matching method. Those
 * methods leave the work on store and state to free functions and add the rest: choosing a file,
 * queueing a task, showing the outcome. An open list or rules dialog is destroyed before another
 * of its kind is created.
 */
#include "ui/pages/profiles/ProfilesPage.h"

#include "appswitch/AppRules.h"
#include "appswitch/RunningApps.h"
#include "catalogue/DeviceCatalogue.h"
#include "platform/Paths.h"
#include "profiles/PerformanceTables.h"
#include "profiles/ProfileFile.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/ImportChanges.h"
#include "ui/pages/profiles/ProfileDlg.h"
#include "worker/DeviceMainDef.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <filesystem>

namespace ui {

namespace {
const char* const kImportFilter = "MouseKey (*.xml)";
const char* const kExportFilter = "Profile (*.xml)";
} // namespace

ProfilesPage::ProfilesPage(DeviceMainDlg& window, DeviceMainCore& core)
    : window_(window), core_(core) {
    chooseImport_ = [this] {
        return ChooseXmlFileToOpen(&window_, QString::fromLatin1(kImportFilter));
    };
    // The save dialog asks before overwriting an existing file.
    chooseExport_ = [this] {
        return ChooseXmlFileToSave(&window_, QString::fromLatin1(kExportFilter));
    };
    window_.SetProfileListOpener([this] { OpenList(true); });
    window_.SetAppRulesOpener([this](bool modal) { return OpenAppRules(modal); });
    // Only this source is filled here. As long as front is empty, AppRulesDlg answers kNoSession
    // and keeps its front button disabled.
    appSources_.running = [] { return ListRunningAppNames(); };
}

ProfilesPage::~ProfilesPage() {
    window_.SetAppRulesOpener({});
    CloseAppRules();
    CloseList();
}

void ProfilesPage::CloseAppRules() {
    if (appRules_ != nullptr) {
        appRules_->DestroyWindow();
        delete appRules_.data();
    }
}

// A modal run deletes the dialog before returning, so it gives null just as a closed store does.
// Only a modeless call returns a pointer, and the next OpenAppRules or the page's destructor ends
// its life.
AppRulesDlg* ProfilesPage::OpenAppRules(bool modal) {
    CloseAppRules();
    if (!core_.Store().IsOpen()) {
        return nullptr;
    }
    appRules_ = new AppRulesDlg(core_.Store(), appSources_);
    appRules_->CreateOver(&window_);
    if (modal) {
        appRules_->ShowModal(1);
        CloseAppRules();
        return nullptr;
    }
    return appRules_.data();
}

void ProfilesPage::CloseList() {
    if (list_ != nullptr) {
        list_->DestroyWindow();
        delete list_.data();
    }
}

ProfileDlg* ProfilesPage::OpenList(bool modal) {
    CloseList();
    DUI::MControl* button = window_.GetControl(frame::kProfileButton);
    // Tested after CloseList, so an old list disappears even when no new one can be opened.
    if (button == nullptr || !core_.Store().IsOpen()) {
        return nullptr;
    }
    const QRect anchor(button->mapToGlobal(QPoint(0, 0)), button->size());
    list_ = new ProfileDlg(core_.Store(), window_, window_.Core().State().currentProfile.load());
    list_->CreateAbove(&window_, anchor);
    if (modal) {
        list_->ShowModal(1);
        CloseList();
        return nullptr;
    }
    return list_.data();
}

DUI::MsgParam ProfilesPage::OnPageWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                                DUI::MsgParam lParam) {
    if (message != kWmProfileRequest) {
        return 0;
    }
    switch (wParam) {
    case kRequestSelect:
        SelectProfile(static_cast<int>(lParam));
        return 1;
    case kRequestSelectForApp:
        SelectProfileForApp(static_cast<int>(lParam));
        return 1;
    case kRequestImport:
        ImportProfileFile(static_cast<int>(lParam));
        return 1;
    case kRequestExport:
        ExportProfileFile(static_cast<int>(lParam));
        return 1;
    case kRequestAppRules:
        OpenAppRules(true);
        return 1;
    default:
        return 0;
    }
}

void ProfilesPage::SelectProfile(int profile) {
    // The list posts -1 when no row is selected; such a request ends here, before any task is
    // queued.
    if (profile < 1) {
        return;
    }
    ::SelectProfile(core_.Store(), window_.Core().State(), profile, *this);
    window_.Core().Queue(kTaskWriteEverything);
}

void ProfilesPage::SelectProfileForApp(int profile) {
    // SelectProfile turns away only ids below 1, so an id the store does not know is stopped here,
    // before its settings are read for the popup.
    if (profile < 1 || !StoreHasProfile(core_.Store(), profile)) {
        return;
    }
    SelectProfile(profile);
    ConfigStore& store = core_.Store();
    const int count = store.GetConfigInt(profile, ConfigKey::kDpiCount);
    // The stored index goes through StageIndexOnLoad together with the stage count before it forms
    // the key, so the popup does not rely on the raw value.
    const int stage = StageIndexOnLoad(store.GetConfigInt(profile, ConfigKey::kDpiIndex), count);
    const int dpi = store.GetConfigInt(profile, ConfigKey::DpiValueKey(stage));
    window_.ShowDpiPopup(dpi, ShownProfileName(store, profile));
}

void ProfilesPage::ImportProfileFile(int profile) {
    const std::string path = chooseImport_();
    std::error_code error;
    // The error_code overload reports a failed file query without throwing. A cancelled choice, a
    // folder and a file that has vanished all end quietly.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        return;
    }
    std::vector<std::string> changes;
    const ProfileImport result =
        ::ImportProfileFile(path, core_.Store(), window_.Core().State(), core_.HasLighting(), *this,
                            ProfileFileLimitsOf(core_.Catalogue().Definition(), core_.State()),
                            changes, profile);
    switch (result) {
    case ProfileImport::kDone:
        // Importing into profile 3 while 1 is current queues nothing; importing into the current
        // profile, or with an id of 0 or less, queues the full write. The list of changes is shown
        // either way.
        if (profile <= 0 || profile == window_.Core().State().currentProfile) {
            window_.Core().Queue(kTaskWriteEverything);
        }
        ShowImportChanges(window_, changes);
        return;
    // The failure cases only tell the user; no task is queued for them.
    case ProfileImport::kNotAProfileFile:
        ShowImportFailure(window_, ImportFailure::kNotReadable, path);
        return;
    case ProfileImport::kNameNotText:
        ShowImportFailure(window_, ImportFailure::kNameNotText, path);
        return;
    case ProfileImport::kNotStored:
        ShowImportFailure(window_, ImportFailure::kNotStored, path);
        return;
    }
}

void ProfilesPage::ExportProfileFile(int profile) {
    const std::string path = WithExtensionIfNone(chooseExport_(), kXmlExtension);
    if (path.empty()) {
        return;
    }
    ::ExportProfileFile(path, profile, core_.Store(), window_.Core().State(), core_.HasLighting());
}

// This is the display end only: Refresh passes the page to the free function of the same name,
// which has the store and state to work from.
void ProfilesPage::ShowProfileName(const std::string& text) {
    if (auto* button = window_.Ctrl<DUI::MControlFont>(frame::kProfileButton)) {
        button->SetTitle(text);
    }
}

void ProfilesPage::RebindTexts() {
    Refresh();
}

void ProfilesPage::Refresh() {
    // With the store closed the button keeps its present text.
    if (core_.Store().IsOpen()) {
        ::ShowProfileName(core_.Store(), window_.Core().State(), *this);
    }
}

} // namespace ui
