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

// Language text of the word "profile" used in default names and shown names.
inline constexpr int kProfileWordText = 61;
inline constexpr int kDefaultProfileCount = 4;

// Makes sure the store holds profiles: creates the four named profiles with factory defaults when
// there are none, makes profile 1 active when none is active, and sets state.currentProfile.
void EnsureProfiles(ConfigStore& store, DeviceMainDef& state, const std::string& definitionFile,
                    ProfileView& view);

// A stored name as shown on the profile button: a leading profile word of any language is
// replaced by `word` ("%s %s" of the word and the rest of the name); other names stay as stored.
std::string LocalizedProfileName(const std::string& storedName, const std::string& word);
// The same for the profile list, where only "Profile" and "配置" are replaced.
std::string ProfileListText(const std::string& storedName, const std::string& word);

// The current profile's name in the current language (text 61).
std::string ShownProfileName(ConfigStore& store, int profile);
void ShowProfileName(ConfigStore& store, const DeviceMainDef& state, ProfileView& view);

// Makes `profile` current and active and shows its name. The caller then queues the write of
// everything to the mouse.
void SelectProfile(ConfigStore& store, DeviceMainDef& state, int profile, ProfileView& view);
