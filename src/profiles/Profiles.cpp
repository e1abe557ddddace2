/*
 * Creates the default profiles when the store has none, keeps the active profile in the store in
 * step with state.currentProfile, and works out the name to show. Every shown name passes through
 * ReplaceLeadingWord, which swaps a known leading word for the current language's one and leaves
 * other names alone. Names are translated on display only, so the store keeps its text.
 */
#include "profiles/Profiles.h"

#include "i18n/LanguageText.h"
#include "platform/Utf8.h"
#include "profiles/PerformanceDefaults.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <mutex>
#include <vector>

namespace {

// The length counts characters, not bytes: "配置" is 2 here although it takes 6 bytes in UTF-8.
struct ProfileWord {
    const char* word;
    std::size_t characters;
};

// Profile words that may begin a stored name, compared in this order on that many characters.
constexpr ProfileWord kLocalizedProfilePrefix[] = {
    {"Profile", 7},        {"配置", 2},           {"لتكوين", 6},          {"Konfiguration", 13},
    {"Configuración", 13}, {"Configuration", 13}, {"Configurazione", 14}, {"構成", 2},
    {"Конфигурация", 12},  {"Konfigurasi", 11},   {"Конфігурація", 12},   {"Cấu hình", 8},
    {"Configuração", 12},
};
// The profile list replaces only the first two words.
constexpr std::size_t kListWordCount = 2;

// The first matching entry wins. wordCount must not exceed the table's size, as the loop indexes
// the table directly.
std::string ReplaceLeadingWord(const std::string& name, const std::string& word,
                               std::size_t wordCount) {
    for (std::size_t i = 0; i < wordCount; ++i) {
        const ProfileWord& entry = kLocalizedProfilePrefix[i];
        if (utf8::Left(name, entry.characters) == entry.word) {
            return word + " " + utf8::Mid(name, entry.characters);
        }
    }
    return name;
}

} // namespace

std::string LocalizedProfileName(const std::string& storedName, const std::string& word) {
    return ReplaceLeadingWord(storedName, word, std::size(kLocalizedProfilePrefix));
}

// "Konfiguration 2" stays as it is here, while LocalizedProfileName would replace its first word.
std::string ProfileListText(const std::string& storedName, const std::string& word) {
    return ReplaceLeadingWord(storedName, word, kListWordCount);
}

std::string ShownProfileName(ConfigStore& store, int profile) {
    std::string name;
    store.GetProfileName(profile, name);
    return LocalizedProfileName(name, LanguageText(kProfileWordText));
}

void ShowProfileName(ConfigStore& store, const DeviceMainDef& state, ProfileView& view) {
    view.ShowProfileName(ShownProfileName(store, state.currentProfile));
}

void EnsureProfiles(ConfigStore& store, DeviceMainDef& state, const std::string& definitionFile,
                    ProfileView& view) {
    {
        // Held across the check and the creation, so no other thread using this lock can add
        // profiles in between.
        std::lock_guard<std::recursive_mutex> hold(store.Lock());
        std::vector<ProfileRecord> profiles;
        store.ListProfiles(profiles);
        if (profiles.empty()) {
            const std::string word = LanguageText(kProfileWordText);
            for (int n = 1; n <= kDefaultProfileCount; ++n) {
                ProfileRecord record;
                record.name = word + " " + std::to_string(n);
                const int id = store.AddProfile(record);
                // An id of 0 means the profile was not added; the loop goes on with the next
                // number.
                if (id == 0) {
                    continue;
                }
                state.currentProfile = id;
                RestoreAllDefaults(store, id, definitionFile);
            }
            store.SetActiveProfile(1);
            // Runs with the store's lock held, so a view must not wait here for another thread
            // that needs the store.
            view.RefreshProfileList();
        }
        state.currentProfile = store.GetActiveProfile();
        // Ids below 1 mean that no profile is active. The value is read back after setting it, so
        // the state follows what the store holds.
        if (state.currentProfile < 1) {
            store.SetActiveProfile(1);
            state.currentProfile = store.GetActiveProfile();
        }
    }
    ShowProfileName(store, state, view);
}

void SelectProfile(ConfigStore& store, DeviceMainDef& state, int profile, ProfileView& view) {
    // Must come before ShowProfileName, which takes the profile to show from the state.
    state.currentProfile = profile;
    store.SetActiveProfile(profile);
    ShowProfileName(store, state, view);
}
