#pragma once
// The per-model store: one SQLite connection to the current model's database, its re-entrant
// lock, and every table operation. All operations fail quietly: writes return false, single-row
// reads return false (an out text is emptied, an out record left as it was), inserts return 0,
// lists come back empty.
// Operations of more than one statement run as one transaction, so another process sharing the
// database never sees half of them.

#include "store/Records.h"
#include "store/Schema.h"
#include "store/SQLiteAutoTransaction.h"
#include "store/SQLiteDB.h"
#include "store/StoreHealth.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class ConfigStore {
public:
    ConfigStore();
    ~ConfigStore();
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    // The process-wide store, created on first use.
    static ConfigStore& Instance();

    // Opens "<userDataDir>/db/<definitionName>_data1.db", creating it with the schema when the
    // file does not exist (and the db folder when it is missing). userDataDir may or may not end
    // with '/'. An existing file is opened as it is, never migrated; one without any table gets
    // the schema. A file that cannot be opened, read or written, is damaged or lacks a table of
    // the store is not used: false, and Status() says why. Without a definition name nothing is
    // opened or created.
    bool OpenStore(const std::string& userDataDir, const std::string& definitionName);
    void CloseStore();
    // The result of the last OpenStore (false after CloseStore).
    bool IsOpen() const;
    // The path formed by the last OpenStore.
    std::string Path() const;
    // Why the last OpenStore failed (kNone when it succeeded or nothing was opened).
    StoreStatus Status() const;
    // Closes the store and renames its file (and the files SQLite keeps beside it) to
    // "<file>.damaged-<YYYYMMDD-HHMMSS>", so that the next OpenStore starts afresh. The new
    // path of the file, or empty when it could not be moved (nothing is lost either way).
    std::string MoveAside();

    // Device type whose database is open (set by the catalogue after opening).
    int DeviceType() const;
    void SetDeviceType(int deviceType);

    // Text read from a column: empty for null and for bytes that are not valid UTF-8.
    static std::string FromUtf8(const char* bytes);

    // --- configuration values (per profile) ---
    // Updates an existing row only: a key the profile has no row for changes nothing and the
    // call still succeeds.
    bool SetConfigValue(int profile, const std::string& key, const std::string& value);
    bool SetConfigInt(int profile, const std::string& key, int value); // written as "%d"
    bool GetConfigValue(int profile, const std::string& key, std::string& value);
    // The stored text read as a decimal integer (leading digits); fallback when not found.
    int GetConfigInt(int profile, const std::string& key, int fallback = 0);

    // --- profiles ---
    int AddProfile(const ProfileRecord& record); // inserts the 39 default rows too
    bool RenameProfile(int profile, const std::string& name);
    bool GetProfileName(int profile, std::string& name);
    int ListProfiles(std::vector<ProfileRecord>& list);
    bool SetActiveProfile(int profile);
    int GetActiveProfile();

    // --- keys (layer 0) ---
    // Replaces the row of (profile, fn_layer, key_code); when macro_value and macro_value2 are
    // both 0 only deletes it and returns 0.
    int SaveKey(const KeyMacroRecord& record);
    // Single-row reads leave the record untouched when nothing is found.
    bool GetKey(int profile, int keyCode, KeyMacroRecord& record);
    bool SetKeyDescription(int profile, int keyCode, const std::string& text);
    int ListKeys(int profile, std::vector<KeyMacroRecord>& list);
    bool DeleteKeys(int profile);

    // --- lighting ---
    int CountLights(int profile);
    int AddLight(const LightRecord& record);
    // Updates the settings of (record.profile, mode); name, mode and status stay.
    bool UpdateLight(int mode, const LightRecord& record);
    bool SetActiveLight(int profile, int mode);
    int GetActiveLight(int profile);
    bool GetLight(int profile, int mode, LightRecord& record);
    int ListLights(int profile, std::vector<LightRecord>& list);
    bool DeleteLights(int profile);

    // --- macros ---
    int AddMacro(const std::string& name); // play_type 0, play_times 1, delay_type 1, delay_time 0
    int AddMacroFull(const MacroRecord& record); // macro_id ignored
    bool RenameMacro(int macroId, const std::string& name);
    bool GetMacro(int macroId, MacroRecord& record);
    bool UpdateMacro(int macroId, const MacroRecord& record);
    int ListMacros(std::vector<MacroRecord>& list);
    bool DeleteMacro(int macroId);                     // its events too; key rows stay
    int AddMacroEvent(const MacroEventRecord& record); // record_id ignored
    // All in one transaction; rows inserted before a failure are kept.
    void AddMacroEvents(const std::vector<MacroEventRecord>& list);
    // record_index order. The first read of events checks their table: a damaged one closes the
    // store (Status() says why) and reads no events.
    int ListMacroEvents(int macroId, std::vector<MacroEventRecord>& list);
    // That check on its own, before work that must not start on damaged events: false when the
    // store is closed or the table is damaged (the store is then closed).
    bool MacroEventsReadable();
    // The number of events of every macro that has any, by macro id, in one read. False (and
    // the store closed as damaged) when the read fails part-way.
    bool CountMacroEvents(std::map<int, int>& counts);
    bool DeleteMacroEvents(int macroId);

    // --- battery readings (t_battery_sample, created on the first write) ---
    // Adds a reading and drops those older than kBatteryKeepSeconds before it, in one step.
    bool AddBatterySample(const BatterySampleRecord& record);
    // The readings taken at or after `since`, oldest first.
    int ListBatterySamples(long long since, std::vector<BatterySampleRecord>& list);
    // Drops the readings stamped later than `time` (after the clock went back).
    bool DeleteBatterySamplesAfter(long long time);
    // The newest reading; false when there is none.
    bool LastBatterySample(BatterySampleRecord& record);
    static constexpr long long kBatteryKeepSeconds = 30LL * 24 * 3600;

    // --- application rules (t_app_rule, t_app_rule_option, created on the first write) ---
    // Adds the rule or gives an existing one (names compare without regard to ASCII case) the
    // new profile.
    bool SetAppRule(const std::string& app, int profile);
    bool DeleteAppRule(const std::string& app);
    int ListAppRules(std::vector<AppRuleRecord>& list); // sorted by name
    // Replaces every rule and the given options at once (an import): all or nothing.
    bool ReplaceAppRules(const std::vector<AppRuleRecord>& rules,
                         const std::vector<std::pair<std::string, int>>& options);
    int GetAppRuleOption(const std::string& name, int fallback);
    bool SetAppRuleOption(const std::string& name, int value);

    // --- what the store and the mouse last agreed on, per write command ---
    // The frame (as text) and the profile it belongs to; GetDeviceFrame is false when none is
    // recorded.
    bool SetDeviceFrame(int command, int profile, const std::string& frame);
    bool GetDeviceFrame(int command, int& profile, std::string& frame);
    bool ClearDeviceFrames();
    bool DeleteDeviceFrame(int command);

    // Runs step inside one write transaction that holds off every other connection from its
    // start (reads included), so what step reads cannot change before its writes land. False,
    // and step not run, when the database stays locked by another program.
    bool RunExclusive(const std::function<void()>& step);
    // The same for a step that says whether its writes landed: all of them are kept, or (when
    // step returns false or the commit fails) none. Inside an open transaction of this
    // connection the step joins it, and undoing is left to its owner.
    bool RunAllOrNothing(const std::function<bool()>& step);

    // The store lock, for callers that must run several operations as one step.
    std::recursive_mutex& Lock() { return lock_; }
    SQLiteDB& Database() { return db_; }

private:
    bool CreateSchema();
    // Creates an extension table the first time this connection writes to it.
    bool EnsureTable(ExtensionTable table);
    bool RunSchema();
    // Checks a newly opened connection; on a problem closes it and records why.
    bool CheckOpened();
    void InsertDefaultConfig(int profile);
    // Closes the store as damaged, recording why.
    void CloseAsDamaged(const std::string& detail);

    SQLiteDB db_;
    mutable std::recursive_mutex lock_;
    std::string path_;
    StoreStatus status_;
    std::atomic<int> deviceType_{0};
    std::atomic<bool> open_{false};
    unsigned extensionTablesMade_ = 0; // bit per ExtensionTable, under lock_
    bool macroEventsChecked_ = false;  // under lock_
};
