#pragma once
// The rules that pick a profile for the application in front: names to profiles, a default
// profile for every other application, and whether the rules are followed at all.

#include "appswitch/ActiveApp.h"
#include "store/Records.h"

#include <string>
#include <vector>

class ConfigStore;

// Option names of t_app_rule_option.
inline constexpr const char* kAppRuleOptionEnabled = "enabled";
inline constexpr const char* kAppRuleOptionDefault = "default_profile";
// The most rules a store or a file holds.
inline constexpr std::size_t kAppRuleMax = 1000;

struct AppRuleSet {
    bool enabled = false;
    int defaultProfile = 0; // 0: other applications leave the profile as it is
    std::vector<AppRuleRecord> rules;
};

AppRuleSet LoadAppRules(ConfigStore& store);
// True when the store holds profile `profile`.
bool StoreHasProfile(ConfigStore& store, int profile);

// The profile for `app`: the rule of its first name that has one (app id, WM_CLASS class,
// instance, executable; ASCII case ignored), else the default (0 for none).
int MatchProfile(const AppRuleSet& rules, const ActiveApp& app);
