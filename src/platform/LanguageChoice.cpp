#include "platform/LanguageChoice.h"

#include "platform/Settings.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

struct LocaleLanguage {
    std::string_view language;  // ISO 639 code, lower case
    std::string_view territory; // ISO 3166 code, upper case; empty matches any territory
    int languageId;
};

// Territory-specific rows come before the row for the language as a whole.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"zh", "TW", 1028}, {"zh", "HK", 1028}, {"zh", "MO", 1028}, {"zh", "", 2052}, {"ar", "", 1025},
    {"de", "", 1031},   {"en", "", 1033},   {"es", "", 1034},   {"fr", "", 1036}, {"it", "", 1040},
    {"ja", "", 1041},   {"pl", "", 1045},   {"ru", "", 1049},   {"id", "", 1057}, {"uk", "", 1058},
    {"vi", "", 1066},   {"pt", "", 2070},
};

std::string Folded(std::string_view text, bool upper) {
    std::string result;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        result += static_cast<char>(upper ? std::toupper(byte) : std::tolower(byte));
    }
    return result;
}

} // namespace

LanguageChoice ChooseLanguage(int storedLanguageId, int userLanguageId,
                              const std::set<int>& supportedIds) {
    LanguageChoice choice;
    choice.currentLanguageId = storedLanguageId;
    if (storedLanguageId == 0) {
        choice.currentLanguageId = userLanguageId;
        choice.valueToStore =
            supportedIds.count(userLanguageId) != 0 ? userLanguageId : kFallbackLanguageId;
    }
    if (supportedIds.count(choice.currentLanguageId) == 0) {
        choice.valueToStore = kFallbackLanguageId;
    }
    return choice;
}

int ChooseLanguage(Settings& settings, int userLanguageId, const std::set<int>& supportedIds) {
    const LanguageChoice choice =
        ChooseLanguage(settings.ReadInt(kSettingLanguage), userLanguageId, supportedIds);
    if (choice.valueToStore) {
        settings.WriteInt(kSettingLanguage, *choice.valueToStore);
    }
    return choice.currentLanguageId;
}

int LanguageIdForLocale(std::string_view locale) {
    return KnownLanguageId(locale).value_or(kFallbackLanguageId);
}

std::optional<int> KnownLanguageId(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t separator = locale.find_first_of("_-");
    const std::string language = Folded(locale.substr(0, separator), false);
    const std::string territory = separator == std::string_view::npos
                                      ? std::string()
                                      : Folded(locale.substr(separator + 1), true);
    for (const LocaleLanguage& row : kLocaleLanguages) {
        if (row.language == language && (row.territory.empty() || row.territory == territory)) {
            return row.languageId;
        }
    }
    return std::nullopt;
}

std::vector<int> UserLanguageIds() {
    std::vector<int> ids;
    const auto add = [&ids](std::string_view locale) {
        if (const std::optional<int> id = KnownLanguageId(locale); id) {
            ids.push_back(*id);
        }
    };
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            add(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            add(value);
            break;
        }
    }
    return ids;
}

int UserLanguageId(const std::set<int>& supportedIds) {
    const std::vector<int> ids = UserLanguageIds();
    for (int id : ids) {
        if (supportedIds.count(id) != 0) {
            return id;
        }
    }
    return ids.empty() ? kFallbackLanguageId : ids.front();
}
