#pragma once
// The per-model store: one SQLite connection to the current model's database, its re-entrant
// lock, and every table operation. All operations fail quietly: writes return false, single-row
// reads return false with the out value emptied, inserts return 0, lists come back empty.

#include "store/Records.h"
#include "store/SQLiteDB.h"

#include <mutex>
#include <string>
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
    // file does not exist. userDataDir may or may not end with '/'.
    bool OpenStore(const std::string& userDataDir, const std::string& definitionName);
    void CloseStore();
    bool IsOpen() const;
    const std::string& Path() const;

    // Device type whose database is open (set by the catalogue after opening).
    int DeviceType() const;
    void SetDeviceType(int deviceType);

    // --- configuration values (per profile) ---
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
    int SaveKey(const KeyMacroRecord& record);
    bool GetKey(int profile, int keyCode, KeyMacroRecord& record);
    bool SetKeyDescription(int profile, int keyCode, const std::string& text);
    int ListKeys(int profile, std::vector<KeyMacroRecord>& list);
    bool DeleteKeys(int profile);

    // --- lighting ---
    int CountLights(int profile);
    int AddLight(const LightRecord& record);
    bool UpdateLight(int mode, const LightRecord& record);
    bool SetActiveLight(int profile, int mode);
    int GetActiveLight(int profile);
    bool GetLight(int profile, int mode, LightRecord& record);
    int ListLights(int profile, std::vector<LightRecord>& list);
    bool DeleteLights(int profile);

    // --- macros ---
    int AddMacro(const std::string& name);
    int AddMacroFull(const MacroRecord& record);
    bool RenameMacro(int macroId, const std::string& name);
    bool GetMacro(int macroId, MacroRecord& record);
    bool UpdateMacro(int macroId, const MacroRecord& record);
    int ListMacros(std::vector<MacroRecord>& list);
    bool DeleteMacro(int macroId);
    int AddMacroEvent(const MacroEventRecord& record);
    void AddMacroEvents(const std::vector<MacroEventRecord>& list);
    int ListMacroEvents(int macroId, std::vector<MacroEventRecord>& list);
    bool DeleteMacroEvents(int macroId);

    // The store lock, for callers that must run several operations as one step.
    std::recursive_mutex& Lock() { return lock_; }
    SQLiteDB& Database() { return db_; }

private:
    bool CreateSchema();

    SQLiteDB db_;
    mutable std::recursive_mutex lock_;
    std::string path_;
    int deviceType_ = 0;
    bool open_ = false;
};
