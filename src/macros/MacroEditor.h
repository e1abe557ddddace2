#pragma once
// The macro page's logic without widgets: the selected macro, its event list, recording, the
// insert and event menus, the event panel's edits and the settings, each change written to the
// store at once. The macro page and the command line drive it; they show what it returns.

#include "keys/RawKey.h"
#include "macros/MacroEventList.h"
#include "macros/MacroInsert.h"
#include "macros/MacroRecorder.h"
#include "store/Records.h"

#include <functional>
#include <string>
#include <vector>

class ConfigStore;

// Replaces the stored events of `macroId` with the list, in one transaction (record_index =
// position, desc = text, delay_time = stamp). False when the macro id is not above 0 or a write
// fails.
bool SaveMacroEvents(ConfigStore& store, int macroId, const std::vector<MacroEvent>& events);

// The stored events of a macro in record_index order.
std::vector<MacroEvent> LoadMacroEvents(ConfigStore& store, int macroId);

// Renames a macro and the stored descriptions of the buttons of `profile` that play it. Returns
// the key codes whose description changed; an empty name changes nothing (returns false).
bool RenameMacroEverywhere(ConfigStore& store, int profile, int macroId, const std::string& name,
                           std::vector<int>& changedKeyCodes);

// The buttons of `profile` that play `macroId`, by key code.
std::vector<int> ButtonsPlayingMacro(ConfigStore& store, int profile, int macroId);

// One entry of the macro list: the macro's id and the name the list shows (DisplayMacroName).
struct MacroListEntry {
    int macroId = 0;
    std::string shownName;
};

// Every stored macro in store order with its displayed name, in the current language.
std::vector<MacroListEntry> LoadMacroList(ConfigStore& store);

// Adds a macro named "%s %d" of text 351 and `macroCount` + 1 with the new-macro settings.
// Returns its id (0 when the store refused) and its name.
int CreateMacro(ConfigStore& store, int macroCount, std::string& name);

class MacroEditor {
public:
    explicit MacroEditor(ConfigStore& store, TickSource ticks = SystemTickSource());

    // Called with the macro's id whenever its events or settings were stored.
    void SetStoredHook(std::function<void(int macroId)> stored) { stored_ = std::move(stored); }

    // Selects a macro (0: none) and loads its events; the selection in the list is cleared.
    void ShowMacro(int macroId);
    int MacroId() const { return macroId_; }
    MacroEventList& Events() { return list_; }
    const MacroEventList& Events() const { return list_; }

    // --- recording ---
    enum class RecordResult {
        NoMacro, // refused: no macro selected (message 387, caption 358)
        Started,
        Recorded,     // a key was recorded
        Ignored,      // not recording or nothing recordable
        LimitReached, // recording stopped at the event limit (message 386, caption 355)
        Stopped,
    };
    bool IsRecording() const { return recorder_.IsActive(); }
    // Starts with the delay mode and the fixed-delay edit's text ("10" when empty).
    RecordResult StartRecording(int delayMode, const std::string& fixedDelayText);
    RecordResult RecordKey(const CapturedKey& key);
    // Appends the trailing delay and saves the events with it, so that the list shown is the
    // list stored.
    RecordResult StopRecording();

    // --- insert menu, event menu, deletion ---
    InsertResult Insert(int command, const InsertedKey& key = {});
    bool RunEventCommand(int command);
    bool DeleteSelected();
    void DeleteAll();

    // --- event panel edits (each saves) ---
    bool EditKey(int virtualKey, const std::string& name);
    bool EditMouseButton(int data);
    int EditDelay(int milliseconds);

    // Stores the settings of the selected macro (see MacroSettings). False without a macro.
    bool SaveSettings(int delayMode, const std::string& fixedDelay, int playMode,
                      const std::string& playCount);

    bool Save();

private:
    void FinishRecording();
    bool Stored(bool stored);

    ConfigStore& store_;
    TickSource ticks_;
    MacroRecorder recorder_;
    MacroEventList list_;
    int macroId_ = 0;
    std::function<void(int)> stored_;
};
