#pragma once
// The profile list: chooses, renames in place (double click, F2 or the context menu), imports and
// exports profiles. It posts its requests to the main window as message 1705 (0 select,
// 1 import, 2 export, 4 the application rules; lParam the profile) and closes as soon as it
// loses the focus. Request 3
// (select for the application in front) comes from the automatic switcher, not from the list.

#include "ui/dui/MDialog.h"

#include <memory>
#include <string>

class ConfigStore;

namespace DUI {
class MenuWnd;
}

namespace ui {

enum ProfileRequest : int {
    kRequestSelect = 0,
    kRequestImport = 1,
    kRequestExport = 2,
    // A select made because the profile's application came to the front: the DPI popup names it.
    kRequestSelectForApp = 3,
    // The list's "Applications" button: open the application rules.
    kRequestAppRules = 4,
};

class ProfileDlg : public DUI::MDialog {
    Q_OBJECT
public:
    enum ControlId : int { kBackground = 30, kList = 31, kImport = 32, kExport = 33, kApplications = 34 };
    // The list's context menu: its choice comes back as this message, the command as wParam.
    static constexpr uint32_t kWmListMenu = 1712;
    enum MenuCommand : int { kMenuRename = 1, kMenuExport = 2, kMenuImport = 3 };
    static constexpr int kWidth = 220;
    static constexpr int kRowHeight = 40;
    static constexpr int kButtonRow = 52;

    // `mainWindow` receives the requests; `profile` is the current profile.
    ProfileDlg(ConfigStore& store, MWindow& mainWindow, int profile);

    ~ProfileDlg() override;

    // Creates the dialog just above `anchor` (global coordinates of the profile button) and
    // shows it; the caller then runs it modally or leaves it shown.
    void CreateAbove(QWidget* owner, const QRect& anchor);
    // Height that shows `count` profiles and the two button rows.
    static int HeightFor(int count);

    int ProfileId() const { return profile_; }
    bool NameEdited() const { return nameEdited_; }
    // The context menu opened last; null when none was opened.
    DUI::MenuWnd* ContextMenu() const { return menu_.get(); }

protected:
    void InitUI() override;
    void UISize() override;
    DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override;
    DUI::MsgParam OnWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                  DUI::MsgParam lParam) override;
    int OnNcActivate(bool active) override;

private:
    // Takes the selected item's id, posts a pending select first and then `request`, closes.
    void RequestAndClose(ProfileRequest request);
    // A click chooses the profile at once; the list closes a double-click time later unless
    // the click began a rename.
    void ChooseAndClose();
    void Close();
    void CommitName(int index);
    void OpenContextMenu(int index);
    void RunMenuCommand(int command);
    void MenuClosed();
    int SelectedId() const;
    void Post(ProfileRequest request, int profile);

    ConfigStore& store_;
    MWindow& mainWindow_;
    int profile_;
    bool nameEdited_ = false;
    bool closing_ = false;
    std::unique_ptr<DUI::MenuWnd> menu_;
    bool menuOpen_ = false;
    bool menuChosen_ = false;
};

} // namespace ui
