#pragma once
// Application rules as an XML file, for mousectl's export and import:
//   <app_rules enabled="1" default_profile="0"><rule app="firefox" profile="2"/>...</app_rules>

#include "appswitch/AppRules.h"
#include "platform/AtomicFile.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Largest rules file that is read: a thousand rules with long names fit many times over.
inline constexpr std::size_t kMaxAppRulesFileBytes = 1u << 20;

// Writes the file atomically; false when it cannot be written (what was at `path` is then left as
// it was, and `result`, when given, says why).
bool ExportAppRules(const std::string& path, const AppRuleSet& rules, FileWrite* result = nullptr);

struct AppRulesImport {
    AppRuleSet rules;
    // One line per value that was not taken as it stood ("rule 3: no profile 9, skipped").
    std::vector<std::string> notes;
};

// Reads a rules file, holding every value to what can be typed: names must be valid (see
// IsValidAppName), profiles must exist (profileExists), a name given twice keeps its last rule,
// and no more than kAppRuleMax rules are taken. False (result untouched) when the file is not
// a rules file at all, or not a regular file of at most kMaxAppRulesFileBytes.
bool ReadAppRulesFile(const std::string& path, const std::function<bool(int)>& profileExists,
                      AppRulesImport& result);
