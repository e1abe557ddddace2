/*
 * Keeps one selected macro's event list in memory and writes it back to the store after edits,
 * next to free functions that load, save, rename and list macros. Showing a macro loads its
 * events; recording, insertion and the edit commands then change that list and pass it to Save,
 * which replaces the macro's stored rows as a whole. Successful saves of events or settings report
 * the macro id through the stored hook. A macro must be selected before recording starts, and
 * recorded keys reach the store only when the recording ends.
 */
#include "macros/MacroEditor.h"

#include "i18n/LanguageText.h"
#include "keys/KeyFunctions.h"
#include "macros/MacroLimits.h"
#include "macros/MacroNames.h"
#include "store/ConfigStore.h"
#include "store/SQLiteAutoTransaction.h"

#include <mutex>

// Deletes the macro's old rows and adds the list anew, so an empty list leaves the macro without
// events. Positions are renumbered from 0 on each save, whatever indexes the rows had before.
bool SaveMacroEvents(ConfigStore& store, int macroId, const std::vector<MacroEvent>& events) {
    if (macroId <= 0) {
        return false;
    }
    // The rows are built before the lock is taken, so the store is held only for the writes.
    std::vector<MacroEventRecord> records;
    records.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        records.push_back(ToRecord(events[i], macroId, static_cast<int>(i)));
    }
    // Declared before the transaction, so that it is destroyed after it: the transaction ends
    // while the store is still locked.
    std::lock_guard<std::recursive_mutex> hold(store.Lock());
    SQLiteAutoTransaction transaction(&store.Database());
    if (!store.DeleteMacroEvents(macroId)) {
        return false;
    }
    store.AddMacroEvents(records);
    return true;
}

std::vector<MacroEvent> LoadMacroEvents(ConfigStore& store, int macroId) {
    std::vector<MacroEventRecord> records;
    store.ListMacroEvents(macroId, records);
    std::vector<MacroEvent> events;
    events.reserve(records.size());
    for (const MacroEventRecord& record : records) {
        events.push_back(FromRecord(record));
    }
    return events;
}

// The buttons are looked up and given the new description before the macro row itself is renamed.
// The result is that of the last step, so changedKeyCodes may be filled even when false is
// returned.
bool RenameMacroEverywhere(ConfigStore& store, int profile, int macroId, const std::string& name,
                           std::vector<int>& changedKeyCodes) {
    changedKeyCodes.clear();
    if (name.empty() || macroId <= 0) {
        return false;
    }
    changedKeyCodes = ButtonsPlayingMacro(store, profile, macroId);
    for (const int keyCode : changedKeyCodes) {
        store.SetKeyDescription(profile, keyCode, name);
    }
    return store.RenameMacro(macroId, name);
}

std::vector<int> ButtonsPlayingMacro(ConfigStore& store, int profile, int macroId) {
    std::vector<KeyMacroRecord> keys;
    store.ListKeys(profile, keys);
    std::vector<int> codes;
    for (const KeyMacroRecord& key : keys) {
        // The function type has to be checked too, since macro_value is compared as a macro id
        // only for keys of the Macro type.
        if (key.macro_type == ToInt(KeyFunctionType::Macro) && key.macro_value == macroId) {
            codes.push_back(key.key_code);
        }
    }
    return codes;
}

std::vector<MacroListEntry> LoadMacroList(ConfigStore& store) {
    std::vector<MacroRecord> rows;
    store.ListMacros(rows);
    // The two words are fetched once and used for all rows.
    const std::string customWord = LanguageText(macronametext::Custom);
    const std::string copyWord = LanguageText(macronametext::Copy);
    std::vector<MacroListEntry> entries;
    entries.reserve(rows.size());
    for (const MacroRecord& row : rows) {
        entries.push_back({row.macro_id, DisplayMacroName(row.name, customWord, copyWord)});
    }
    return entries;
}

// The name is set before the store is asked, so the caller gets it even when the returned id is 0.
int CreateMacro(ConfigStore& store, int macroCount, std::string& name) {
    name = NewMacroName(LanguageText(macronametext::Custom), macroCount);
    return store.AddMacro(name);
}

// The recorder is given the member ticks_, not the parameter, which has been moved from by then.
// This needs ticks_ to stay declared before recorder_, as members are initialised in declaration
// order.
MacroEditor::MacroEditor(ConfigStore& store, TickSource ticks)
    : store_(store), ticks_(std::move(ticks)), recorder_(ticks_) {}

// Ids of 0 or below all become 0, meaning no selection, and give an empty list without asking the
// store.
void MacroEditor::ShowMacro(int macroId) {
    macroId_ = macroId > 0 ? macroId : 0;
    list_.Assign(macroId_ > 0 ? LoadMacroEvents(store_, macroId_) : std::vector<MacroEvent>{});
}

bool MacroEditor::Save() {
    return Stored(SaveMacroEvents(store_, macroId_, list_.Items()));
}

// Passes the result through and calls the hook only on success and only if one was set.
bool MacroEditor::Stored(bool stored) {
    if (stored && stored_) {
        stored_(macroId_);
    }
    return stored;
}

MacroEditor::RecordResult MacroEditor::StartRecording(int delayMode,
                                                      const std::string& fixedDelayText) {
    if (recorder_.IsActive()) {
        return RecordResult::Ignored;
    }
    if (macroId_ <= 0) {
        return RecordResult::NoMacro;
    }
    // An empty text takes the default delay; other text goes through EditNumber.
    const int fixedDelay = fixedDelayText.empty() ? kDefaultFixedDelay : EditNumber(fixedDelayText);
    recorder_.Start(delayMode, fixedDelay);
    return RecordResult::Started;
}

// Recorded keys change only the list in memory. At the event limit the switch falls out to
// FinishRecording, so the recording ends and is saved just as after a manual stop.
MacroEditor::RecordResult MacroEditor::RecordKey(const CapturedKey& key) {
    switch (recorder_.Feed(list_, key)) {
    case MacroRecorder::FeedResult::Ignored:
        return RecordResult::Ignored;
    case MacroRecorder::FeedResult::Recorded:
        return RecordResult::Recorded;
    case MacroRecorder::FeedResult::LimitReached:
        break;
    }
    FinishRecording();
    return RecordResult::LimitReached;
}

MacroEditor::RecordResult MacroEditor::StopRecording() {
    if (!recorder_.IsActive()) {
        return RecordResult::Ignored;
    }
    FinishRecording();
    return RecordResult::Stopped;
}

// The trailing delay must be appended before the save, otherwise the stored events would lack it.
void MacroEditor::FinishRecording() {
    if (auto trailing = recorder_.Stop(list_)) {
        list_.Append(*trailing);
    }
    Save();
}

// The clock is read once per call, so the whole inserted group is built from one tick value. A
// refused insertion is not saved.
InsertResult MacroEditor::Insert(int command, const InsertedKey& key) {
    const InsertResult result = InsertEventGroup(list_, command, ticks_(), key);
    if (result == InsertResult::Inserted) {
        Save();
    }
    return result;
}

bool MacroEditor::RunEventCommand(int command) {
    // The leading :: selects the free function; without it the name would resolve to this
    // one-parameter method.
    const bool changed = ::RunEventCommand(list_, command);
    // Saved even when the command changed nothing, so the stored hook can fire although the result
    // is false.
    Save();
    return changed;
}

bool MacroEditor::DeleteSelected() {
    const bool changed = list_.DeleteSelected();
    Save();
    return changed;
}

void MacroEditor::DeleteAll() {
    list_.DeleteAll();
    Save();
}

bool MacroEditor::EditKey(int virtualKey, const std::string& name) {
    if (!EditSelectedKey(list_, virtualKey, name)) {
        return false;
    }
    Save();
    return true;
}

bool MacroEditor::EditMouseButton(int data) {
    if (!EditSelectedMouseButton(list_, data)) {
        return false;
    }
    Save();
    return true;
}

int MacroEditor::EditDelay(int milliseconds) {
    const int value = EditSelectedDelay(list_, milliseconds);
    // Only a result above 0 is saved; other results go back to the caller with the store
    // untouched.
    if (value > 0) {
        Save();
    }
    return value;
}

bool MacroEditor::SaveSettings(int delayMode, const std::string& fixedDelay, int playMode,
                               const std::string& playCount) {
    // The stored row is read first because MacroSettings builds the new settings from it.
    MacroRecord stored;
    if (macroId_ <= 0 || !store_.GetMacro(macroId_, stored)) {
        return false;
    }
    return Stored(store_.UpdateMacro(
        macroId_, MacroSettings(stored, delayMode, fixedDelay, playMode, playCount)));
}
