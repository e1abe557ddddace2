#pragma once
// Picks the interface language at start-up from the stored choice, the user's locale and the
// languages the configuration offers.

#include <optional>
#include <set>
#include <string_view>
#include <vector>

class Settings;

inline constexpr int kFallbackLanguageId = 1033; // stored when the wanted language is not offered

struct LanguageChoice {
    int currentLanguageId = 0;       // the language of this run
    std::optional<int> valueToStore; // the new "LCID" value, when one must be written
};

// `storedLanguageId` is the "LCID" value (0 when absent). A stored id is used as it stands;
// without one the user's language is used and stored when offered, 1033 otherwise. Whenever
// the language of this run is not offered, 1033 is stored for the next start, but this run
// keeps its language.
LanguageChoice ChooseLanguage(int storedLanguageId, int userLanguageId,
                              const std::set<int>& supportedIds);

// ChooseLanguage over the "LCID" value of `settings`, writing what it asks to store. Returns
// the language id of this run (the caller hands it to the text layer).
int ChooseLanguage(Settings& settings, int userLanguageId, const std::set<int>& supportedIds);

// The language id of a POSIX locale name such as "zh_TW.UTF-8" or "de_AT@euro"; 1033 for
// locales without an interface language ("C", "POSIX", unknown languages).
int LanguageIdForLocale(std::string_view locale);

// The language id of a locale name, when the name is of one of the interface languages.
std::optional<int> KnownLanguageId(std::string_view locale);

// The user's languages in order of preference: each entry of the colon-separated LANGUAGE list,
// then the first of LC_ALL, LC_MESSAGES and LANG that is set; names of no interface language
// are left out.
std::vector<int> UserLanguageIds();

// The first of UserLanguageIds() that `supportedIds` holds; without one, the first of them, and
// 1033 when there is none.
int UserLanguageId(const std::set<int>& supportedIds);
