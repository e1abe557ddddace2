#pragma once
// The profile button and the profile list's requests: opens ProfileDlg above the button and
// handles message 1705 (select, import, export); shows the current profile's name on the button.

#include "profiles/Profiles.h"
#include "ui/main/PageHandler.h"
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

    // The file dialogs (tests replace them).
    void SetImportChooser(FileChooser chooser) { chooseImport_ = std::move(chooser); }
    void SetExportChooser(FileChooser chooser) { chooseExport_ = std::move(chooser); }

    void SelectProfile(int profile);
    void ImportProfileFile();
    void ExportProfileFile(int profile);

private:
    void CloseList();

    DeviceMainDlg& window_;
    DeviceMainCore& core_;
    // A child of the window: it goes with the window when that is destroyed first.
    QPointer<ProfileDlg> list_;
    FileChooser chooseImport_;
    FileChooser chooseExport_;
};

} // namespace ui
