#pragma once
// Profile management: the four factory profiles, switching the current profile, the shown
// profile name, and profile files (export and import of one profile's settings).

#include <string>

class ConfigStore;
class DeviceMainDef;

// What the profile logic shows; the window and the CLI implement it.
class ProfileView {
public:
    virtual ~ProfileView() = default;
    virtual void ShowProfileName(const std::string& /*text*/) {}
    virtual void RefreshProfileList() {}
};

// Makes sure the store holds profiles: creates the four named profiles with factory defaults when
// there are none, makes profile 1 active when none is active, and sets state.currentProfile.
void EnsureProfiles(ConfigStore& store, DeviceMainDef& state, const std::string& definitionFile,
                    ProfileView& view);
