#pragma once
// The profile button and the profile list's requests: opens ProfileDlg above the button and
// handles message 1705 (select, import, export, the application rules); shows the current
// profile's name on the button.

#include "profiles/Profiles.h"
#include "ui/main/PageHandler.h"
#include "ui/pages/profiles/AppRulesDlg.h"
#include "ui/pages/profiles/ProfileDlg.h"

#include <QPointer>

#include <functional>
#include <string>

class DeviceMainCore;

namespace ui {

class DeviceMainDlg;

class ProfilesPage : public PageHandler, public ProfileView {
public:
    // Returns the chosen path, or empty when the dialog was cancelled.
    using FileChooser = std::function<std::string()>;

    ProfilesPage(DeviceMainDlg& window, DeviceMainCore& core);
    ~ProfilesPage() override;

    DUI::MsgParam OnPageWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                      DUI::MsgParam lParam) override;
    void RebindTexts() override;
    void Refresh() override;

    // ProfileView: the profile button's text.
    void ShowProfileName(const std::string& text) override;

    // Builds and shows the list above the profile button; `modal` runs it until it closes.
    ProfileDlg* OpenList(bool modal);
    ProfileDlg* List() const { return list_.data(); }

    // The application rules, over the window; `modal` runs them until they close (null then).
    AppRulesDlg* OpenAppRules(bool modal);
    AppRulesDlg* AppRules() const { return appRules_.data(); }
    // Where the rules learn the running applications and the one in front (the program's
    // detector; without one, taking the application in front is unavailable).
    void SetAppSources(AppSources sources) { appSources_ = std::move(sources); }

    // The file dialogs (tests replace them).
    void SetImportChooser(FileChooser chooser) { chooseImport_ = std::move(chooser); }
    void SetExportChooser(FileChooser chooser) { chooseExport_ = std::move(chooser); }

    void SelectProfile(int profile);
    // The same for the application in front, then the DPI popup shows the profile's name and
    // the DPI of its active stage.
    void SelectProfileForApp(int profile);
    // Imports a chosen file into `profile` (0: the current one); only the current profile's
    // change goes to the mouse.
    void ImportProfileFile(int profile = 0);
    void ExportProfileFile(int profile);

private:
    void CloseList();
    void CloseAppRules();

    DeviceMainDlg& window_;
    DeviceMainCore& core_;
    // A child of the window: it goes with the window when that is destroyed first.
    QPointer<ProfileDlg> list_;
    QPointer<AppRulesDlg> appRules_;
    AppSources appSources_;
    FileChooser chooseImport_;
    FileChooser chooseExport_;
};

} // namespace ui
