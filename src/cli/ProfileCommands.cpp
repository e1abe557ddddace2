// profile list | use | rename | export | import.

#include "cli/CliOutput.h"
#include "catalogue/DeviceCatalogue.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "device/FailureReaction.h"
#include "i18n/LanguageText.h"
#include "profiles/ProfileFile.h"
#include "profiles/Profiles.h"
#include "store/ConfigStore.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"


namespace {

std::vector<ProfileRecord> Profiles(CliSession& session) {
    std::vector<ProfileRecord> list;
    session.Store().ListProfiles(list);
    return list;
}

int ParseProfile(CliArgs& args, CliSession& session) {
    const int id = args.Int("profile number");
    std::string ids;
    for (const ProfileRecord& record : Profiles(session)) {
        if (record.profile == id) {
            return id;
        }
        ids += (ids.empty() ? "" : " ") + std::to_string(record.profile);
    }
    args.Fail("there is no profile " + std::to_string(id) + " (profiles: " + ids + ")");
}

} // namespace

int CmdProfileList(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Connect();
    const int active = session.Store().GetActiveProfile();
    const std::string word = LanguageText(kProfileWordText);
    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Key("profiles").BeginArray();
        for (const ProfileRecord& record : Profiles(session)) {
            json.BeginObject()
                .Member("id", record.profile)
                .Member("name", ProfileListText(record.name, word))
                .Member("stored_name", record.name)
                .Member("active", record.profile == active)
                .EndObject();
        }
        json.EndArray().EndObject();
        PrintJson(json);
        return kExitOk;
    }
    TextTable table;
    table.Row({"", "ID", "NAME"});
    for (const ProfileRecord& record : Profiles(session)) {
        table.Row({record.profile == active ? "*" : "", std::to_string(record.profile),
                   ProfileListText(record.name, word)});
    }
    PrintText(table.Text());
    return kExitOk;
}

int CmdProfileUse(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    args.ExpectInt("profile number");
    session.Connect();
    const int id = ParseProfile(args, session);
    args.End();
    SelectProfile(session.Store(), session.Core().State(), id, session.View());
    if (session.MouseAsleep()) {
        // The mouse's last agreed frames belong to another profile now: all of this one is
        // unsent and goes out when the mouse wakes.
        JsonProfile(id);
        JsonStored("active_profile", id);
        JsonSent(false);
        JsonMouseAsleep();
        PrintText("Profile " + std::to_string(id) + " \"" + ShownProfileName(session.Store(), id) + "\" is active");
        PrintText(LanguageText(kTextChangeWaitsForWake));
        return kExitOk;
    }
    if (!session.RunDeviceTask(kTaskWriteEverything)) {
        throw CliError(
            args.Name() + ": profile " + std::to_string(id) +
                " is now current, but the mouse did not accept all of it; run the command again",
            kExitFailed);
    }
    JsonProfile(id);
    JsonStored("active_profile", id);
    JsonSent(true);
    PrintText("Profile " + std::to_string(id) + " \"" + ShownProfileName(session.Store(), id) +
              "\" is active and was sent to the mouse");
    return kExitOk;
}

int CmdProfileRename(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    args.ExpectInt("profile number");
    session.Connect();
    const int id = ParseProfile(args, session);
    const std::string name = args.NameText("new name");
    if (!session.Store().RenameProfile(id, name)) {
        throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
    }
    JsonProfile(id);
    JsonStored("name", name);
    PrintText("Profile " + std::to_string(id) + " renamed to \"" + name + "\"");
    return kExitOk;
}

int CmdProfileExport(CommandContext& context, CliArgs& args) {
    const std::string path = args.Word("file");
    args.End();
    CliSession& session = context.session;
    session.Connect();
    ShowProfileName(session.Store(), session.Core().State(), session.View());
    if (!ExportProfileFile(path, session.Profile(), session.Store(), session.Core().State(),
                           session.HasLighting())) {
        throw CliError(args.Name() + ": cannot write " + path, kExitFailed);
    }
    JsonProfile(session.Profile());
    JsonStored("file", path);
    PrintText("Profile " + std::to_string(session.Profile()) + " written to " + path);
    return kExitOk;
}

int CmdProfileImport(CommandContext& context, CliArgs& args) {
    const std::string path = args.InputFile("file", kMaxProfileFileBytes);
    args.End();
    CliSession& session = context.session;
    session.Connect();
    std::vector<std::string> changes;
    switch (ImportProfileFile(path, session.Store(), session.Core().State(), session.HasLighting(),
                              session.View(),
                              ProfileFileLimitsOf(session.Core().Catalogue().Definition(),
                                                  session.Core().State()),
                              changes)) {
    case ProfileImport::kDone:
        break;
    case ProfileImport::kNotAProfileFile:
        throw CliError(args.Name() + ": " + path + " is not a profile file (nothing was changed)",
                       kExitFailed);
    case ProfileImport::kNameNotText:
        throw CliError(args.Name() + ": the file name of " + path +
                           " (the profile's new name) is not valid UTF-8 (nothing was changed)",
                       kExitFailed);
    case ProfileImport::kNotStored:
        throw CliError(args.Name() + ": the settings store " + session.Store().Path() +
                           " could not be written (is the disk full?); nothing was changed",
                       kExitFailed);
    }
    PrintImportChanges(args.Name(), changes);
    JsonStored("name", ShownProfileName(session.Store(), session.Profile()));
    return FinishChange(context, args.Name(),
                        "Profile " + std::to_string(session.Profile()) + " \"" +
                            ShownProfileName(session.Store(), session.Profile()) + "\" read from " +
                            path,
                        kTaskWriteEverything);
}
