/*
 * Turns a rule set into XML text and back. Export builds the whole document in memory and hands it
 * to ReplaceFileContent in one call. Import gives up only when the file cannot be read, does not
 * parse or lacks the root element; a bad value inside costs just that value or rule and leaves a
 * note. The import collects into a local object that is moved out at the end, which is what keeps
 * the caller's result untouched on failure.
 */
#include "appswitch/AppRulesFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileRead.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <sstream>

namespace {

namespace Xml {
constexpr const char* kRoot = "app_rules";
constexpr const char* kEnabled = "enabled";
constexpr const char* kDefault = "default_profile";
constexpr const char* kRule = "rule";
constexpr const char* kApp = "app";
constexpr const char* kProfile = "profile";
} // namespace Xml

// The whole attribute as a decimal number; nothing for anything else.
bool ParseWhole(const char* text, int& value) {
    // from_chars skips no blanks, takes no plus sign and reports a number too large for int as an
    // error. Comparing stop with the end rejects a tail: "12" passes, "12x" and "" do not.
    const char* end = text + std::char_traits<char>::length(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && stop != text;
}

} // namespace

bool ExportAppRules(const std::string& path, const AppRuleSet& rules, FileWrite* result) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(Xml::kRoot);
    // Written as a number because pugixml writes a bool as "true", which the import would not
    // accept.
    root.append_attribute(Xml::kEnabled) = rules.enabled ? 1 : 0;
    root.append_attribute(Xml::kDefault) = rules.defaultProfile;
    for (const AppRuleRecord& rule : rules.rules) {
        pugi::xml_node node = root.append_child(Xml::kRule);
        node.append_attribute(Xml::kApp) = rule.app.c_str();
        node.append_attribute(Xml::kProfile) = rule.profile;
    }
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    const FileWrite written = ReplaceFileContent(path, text.str());
    if (result != nullptr) {
        *result = written;
    }
    return written == FileWrite::kDone;
}

bool ReadAppRulesFile(const std::string& path, const std::function<bool(int)>& profileExists,
                      AppRulesImport& result) {
    std::string text;
    if (ReadBoundedFile(path, kMaxAppRulesFileBytes, text) != FileRead::kDone) {
        return false;
    }
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) {
        return false;
    }
    const pugi::xml_node root = document.child(Xml::kRoot);
    if (!root) {
        return false;
    }
    AppRulesImport read;
    int number = 0;
    // pugixml gives an empty string, not null, for a missing attribute. ParseWhole rejects it, and
    // the check for '\0' below keeps it from earning a note, so a missing attribute quietly means
    // the default.
    const char* enabled = root.attribute(Xml::kEnabled).value();
    if (ParseWhole(enabled, number) && (number == 0 || number == 1)) {
        read.rules.enabled = number == 1;
    } else if (*enabled != '\0') {
        read.notes.push_back(std::string("enabled=\"") + enabled + "\" is not 0 or 1: rules left off");
    }
    const char* fallback = root.attribute(Xml::kDefault).value();
    // 0 stands for no default profile, so it is taken without asking profileExists.
    if (ParseWhole(fallback, number) && (number == 0 || (profileExists && profileExists(number)))) {
        read.rules.defaultProfile = number;
    } else if (*fallback != '\0') {
        read.notes.push_back(std::string("default_profile=\"") + fallback +
                             "\" is no profile: other applications keep the profile");
    }

    int index = 0;
    for (pugi::xml_node node = root.child(Xml::kRule); node; node = node.next_sibling(Xml::kRule)) {
        // Counted before any check, so the number in a note is the rule's position in the file,
        // skipped rules included.
        const std::string where = "rule " + std::to_string(++index);
        const std::string app = node.attribute(Xml::kApp).value();
        if (!IsValidAppName(app)) {
            read.notes.push_back(where + ": \"" + CleanAppName(app) + "\" is not a usable name, skipped");
            continue;
        }
        int profile = 0;
        // Checked before the search for duplicates: a later rule with a bad profile does not
        // displace an earlier good one of the same name. Without a profileExists function no rule
        // is taken.
        if (!ParseWhole(node.attribute(Xml::kProfile).value(), profile) || !profileExists ||
            !profileExists(profile)) {
            read.notes.push_back(where + " (" + app + "): no profile " + node.attribute(Xml::kProfile).value() +
                                 ", skipped");
            continue;
        }
        auto& rules = read.rules.rules;
        const auto same = std::find_if(rules.begin(), rules.end(),
                                       [&app](const AppRuleRecord& r) { return SameAppName(r.app, app); });
        // The earlier rule goes before the limit is checked, so a repeated name still fits a full
        // list: 1000 rules drop to 999 and the new one makes 1000 again. It also moves the name to
        // the end of the list.
        if (same != rules.end()) {
            read.notes.push_back(where + " (" + app + "): given before, the last one counts");
            rules.erase(same);
        }
        if (rules.size() >= kAppRuleMax) {
            read.notes.push_back(where + " and later: more than " + std::to_string(kAppRuleMax) +
                                 " rules, skipped");
            // One note stands for the rest; rules after this point are not looked at.
            break;
        }
        rules.push_back({app, profile});
    }
    result = std::move(read);
    return true;
}
