/*
 * Reads the rule set out of the store in one go and answers lookups on that copy, so MatchProfile
 * needs no store access.
 */
#include "appswitch/AppRules.h"

#include "store/ConfigStore.h"

#include <algorithm>

AppRuleSet LoadAppRules(ConfigStore& store) {
    AppRuleSet set;
    set.enabled = store.GetAppRuleOption(kAppRuleOptionEnabled, 0) != 0;
    set.defaultProfile = store.GetAppRuleOption(kAppRuleOptionDefault, 0);
    store.ListAppRules(set.rules);
    return set;
}

bool StoreHasProfile(ConfigStore& store, int profile) {
    std::vector<ProfileRecord> list;
    store.ListProfiles(list);
    return std::any_of(list.begin(), list.end(), [profile](const ProfileRecord& r) { return r.profile == profile; });
}

int MatchProfile(const AppRuleSet& rules, const ActiveApp& app) {
    // Names are the outer loop: a rule for an earlier name wins even when a rule for a later name
    // stands before it in the list.
    for (const std::string& name : app.Names()) {
        for (const AppRuleRecord& rule : rules.rules) {
            if (SameAppName(rule.app, name)) {
                return rule.profile;
            }
        }
    }
    return rules.defaultProfile;
}
