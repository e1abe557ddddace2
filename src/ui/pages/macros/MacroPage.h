#pragma once
// The macro page: the list of macros, the event list of the selected macro with recording, the
// insert and event menus, the event panel, the delay and play settings, and the import and
// export of macro files. The logic is the macro editor's; the page shows what it holds.

#include "keys/RawKey.h"
#include "macros/MacroEditor.h"
#include "ui/main/PageHandler.h"

#include <functional>
#include <memory>
#include <string>

class DeviceMainCore;

namespace DUI {
class MenuWnd;
}

namespace ui {

class DeviceMainDlg;

class MacroPage : public PageHandler {
public:
    MacroPage(DeviceMainDlg& window, DeviceMainCore& core);
    ~MacroPage() override;

    void InitPage() override;
    void SizePage() override;
    DUI::MsgParam OnPageMessage(int id, int code, DUI::MsgParam value,
                                DUI::MsgParam extra) override;
    DUI::MsgParam OnPageWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                      DUI::MsgParam lParam) override;
    void Refresh() override;
    void RebindTexts() override;

    // Replaceable outside effects (tests): the clock, the key dialog of the insert menu, the
    // file dialogs (an empty path cancels) and the worker's task queue.
    void SetTickSource(TickSource ticks);
    void SetTaskQueue(std::function<void(int)> queue) { queue_ = std::move(queue); }
    void SetKeyDialog(std::function<CapturedKey()> dialog) { keyDialog_ = std::move(dialog); }
    void SetFileDialogs(std::function<std::string()> open, std::function<std::string()> save) {
        openDialog_ = std::move(open);
        saveDialog_ = std::move(save);
    }

    MacroEditor& Editor() { return *editor_; }
    // The menu opened last (insert, event or macro list menu); null when none was opened.
    DUI::MenuWnd* LastMenu() const { return menu_.get(); }

    void LoadMacroList();
    void ShowMacro(int macroId);

private:
    void SendWhenPlayed();
    void ShowEvents();
    void ShowEventPanel(bool show);
    void SelectEvent(int index);
    void ChooseEventKind(int kind);
    void ValueEditFocus(bool gained);
    void ChooseMouseButton();
    void NewMacro();
    void DeleteMacro();
    void RenameMacro(int index);
    void ChooseDelayRadio(int id);
    void ChoosePlayRadio(int id);
    void ClampFixedDelayEdit();
    void ClampPlayCountEdit();
    void SaveSettings();
    int DelayMode() const;
    int PlayMode() const;
    void ToggleRecording();
    void OnRecordedKey(const CapturedKey& key);
    void EndRecordingView();
    void EnableForRecording(bool enabled);
    void OpenInsertMenu();
    void OpenEventMenu();
    void OpenMacroListMenu();
    void RunInsert(int command);
    void RunMacroFileCommand(int command);
    void AddListedMacro(int macroId, const std::string& name);
    int SelectedMacroId() const;

    DeviceMainDlg& window_;
    DeviceMainCore& core_;
    std::unique_ptr<MacroEditor> editor_;
    std::unique_ptr<DUI::MenuWnd> menu_;
    std::function<CapturedKey()> keyDialog_;
    std::function<std::string()> openDialog_;
    std::function<std::string()> saveDialog_;
    std::function<void(int)> queue_;
    CapturedKey captured_;
};

} // namespace ui
