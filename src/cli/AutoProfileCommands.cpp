// profile auto: the rules that pick a profile for the application in front (the window follows
// them; mousectl only keeps them).

#include "appswitch/AppRules.h"
#include "appswitch/AppRulesFile.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "profiles/Profiles.h"
#include "store/ConfigStore.h"

#include <algorithm>

namespace {

int TakeProfile(CliArgs& args, ConfigStore& store, bool noneAllowed) {
    if (noneAllowed && args.Peek() == "none") {
        args.Word("profile");
        return 0;
    }
    const int profile = args.Int(noneAllowed ? "profile number or none" : "profile number");
    if (noneAllowed && profile == 0) {
        return 0;
    }
    if (!StoreHasProfile(store, profile)) {
        args.Fail("there is no profile " + std::to_string(profile) + " (see mousectl profile list)");
    }
    return profile;
}

std::string ProfileText(ConfigStore& store, int profile) {
    return std::to_string(profile) + " \"" + ShownProfileName(store, profile) + "\"";
}

void Refused(CliArgs& args) {
    throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
}

int List(CommandContext& context, ConfigStore& store) {
    const AppRuleSet rules = LoadAppRules(store);
    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Member("enabled", rules.enabled)
            .Member("default_profile", rules.defaultProfile)
            .Key("rules")
            .BeginArray();
        for (const AppRuleRecord& rule : rules.rules) {
            json.BeginObject().Member("app", rule.app).Member("profile", rule.profile).EndObject();
        }
        json.EndArray().EndObject();
        PrintJson(json);
        return kExitOk;
    }
    std::string text = std::string("Automatic switching: ") + OnOffText(rules.enabled) + "\n";
    text += "Other applications: " +
            (rules.defaultProfile > 0 ? "profile " + ProfileText(store, rules.defaultProfile)
                                      : std::string("keep the profile")) +
            "\n";
    if (rules.rules.empty()) {
        text += "No rules (add one with: mousectl profile auto add APP N)\n";
    } else {
        TextTable table;
        table.Row({"APPLICATION", "PROFILE"});
        for (const AppRuleRecord& rule : rules.rules) {
            table.Row({rule.app, ProfileText(store, rule.profile)});
        }
        text += "\n" + table.Text();
    }
    PrintText(text);
    return kExitOk;
}

int Import(CliArgs& args, ConfigStore& store, const std::string& path) {
    AppRulesImport read;
    if (!ReadAppRulesFile(path, [&store](int p) { return StoreHasProfile(store, p); }, read)) {
        throw CliError(args.Name() + ": " + path + " is not an application rules file (nothing was changed)",
                       kExitFailed);
    }
    if (!store.ReplaceAppRules(read.rules.rules, {{kAppRuleOptionEnabled, read.rules.enabled ? 1 : 0},
                                                  {kAppRuleOptionDefault, read.rules.defaultProfile}})) {
        Refused(args);
    }
    JsonStored("rules", static_cast<int64_t>(read.rules.rules.size()));
    JsonStored("enabled", read.rules.enabled ? 1 : 0);
    JsonStored("default_profile", read.rules.defaultProfile);
    std::string text;
    for (const std::string& note : read.notes) {
        text += "note: " + note + "\n";
    }
    text += std::to_string(read.rules.rules.size()) + " rules read from " + path + "; automatic switching " +
            OnOffText(read.rules.enabled);
    PrintText(text);
    return kExitOk;
}

} // namespace

int CmdProfileAuto(CommandContext& context, CliArgs& args) {
    const std::string action = args.Word("list, add, remove, default, on, off, export or import");
    static const char* const kActions[] = {"list", "add", "remove", "default", "on", "off", "export", "import"};
    if (std::find_if(std::begin(kActions), std::end(kActions), [&](const char* a) { return action == a; }) ==
        std::end(kActions)) {
        args.Fail("unknown action '" + action + "' (list, add, remove, default, on, off, export, import)");
    }
    CliSession& session = context.session;
    std::string app;
    std::string path;
    if (action == "add" || action == "remove") {
        app = args.Word("application name");
        if (!IsValidAppName(app)) {
            args.Fail("'" + CleanAppName(app) + "' is not a usable application name (no control characters, "
                      "no blanks around it, at most 255 bytes)");
        }
        if (action == "add") {
            args.ExpectInt("profile number");
        }
    } else if (action == "export") {
        path = args.OutputFile("file");
        args.End();
    } else if (action == "import") {
        path = args.InputFile("file", kMaxAppRulesFileBytes);
        args.End();
    }
    session.Connect();
    ConfigStore& store = session.Store();

    if (action == "list") {
        args.End();
        return List(context, store);
    }
    if (action == "on" || action == "off") {
        args.End();
        if (!store.SetAppRuleOption(kAppRuleOptionEnabled, action == "on" ? 1 : 0)) {
            Refused(args);
        }
        JsonStored("enabled", action == "on" ? 1 : 0);
        PrintText("Automatic switching " + action +
                  (action == "on" ? " (the window follows the rules while it runs)" : ""));
        return kExitOk;
    }
    if (action == "default") {
        const int profile = TakeProfile(args, store, true);
        args.End();
        if (!store.SetAppRuleOption(kAppRuleOptionDefault, profile)) {
            Refused(args);
        }
        JsonStored("default_profile", profile);
        PrintText(profile > 0 ? "Applications without a rule select profile " + ProfileText(store, profile)
                              : std::string("Applications without a rule keep the profile"));
        return kExitOk;
    }
    if (action == "add") {
        const int profile = TakeProfile(args, store, false);
        args.End();
        const AppRuleSet rules = LoadAppRules(store);
        const bool known = std::any_of(rules.rules.begin(), rules.rules.end(),
                                       [&app](const AppRuleRecord& r) { return SameAppName(r.app, app); });
        if (!known && rules.rules.size() >= kAppRuleMax) {
            throw CliError(args.Name() + ": there are already " + std::to_string(kAppRuleMax) + " rules",
                           kExitFailed);
        }
        if (!store.SetAppRule(app, profile)) {
            Refused(args);
        }
        JsonStored("app", app);
        JsonStored("app_profile", profile);
        PrintText(app + " selects profile " + ProfileText(store, profile));
        return kExitOk;
    }
    if (action == "remove") {
        args.End();
        const AppRuleSet rules = LoadAppRules(store);
        const auto rule = std::find_if(rules.rules.begin(), rules.rules.end(),
                                       [&app](const AppRuleRecord& r) { return SameAppName(r.app, app); });
        if (rule == rules.rules.end()) {
            args.Fail("there is no rule for " + app + " (see mousectl profile auto list)");
        }
        if (!store.DeleteAppRule(rule->app)) {
            Refused(args);
        }
        JsonStored("removed_app", rule->app);
        PrintText("Rule for " + rule->app + " removed");
        return kExitOk;
    }
    if (action == "export") {
        FileWrite written = FileWrite::kDone;
        if (!ExportAppRules(path, LoadAppRules(store), &written)) {
            args.FailWrite(path, written);
        }
        JsonStored("file", path);
        PrintText("Application rules written to " + path);
        return kExitOk;
    }
    return Import(args, store, path);
}
