// macro list | show | create | delete | rename | play | delay | add | clear | assign | import |
// export | import-all | export-all.

#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "device/HidDeviceManager.h"
#include "i18n/LanguageText.h"
#include "keys/KeyFunctions.h"
#include "keys/KeyNames.h"
#include "macros/MacroEditor.h"
#include "macros/MacroFile.h"
#include "macros/MacroInsert.h"
#include "macros/MacroLimits.h"
#include "macros/MacroNames.h"
#include "store/ConfigStore.h"
#include "worker/DeviceTask.h"

#include <array>
#include <chrono>
#include <map>
#include <mutex>

namespace {

constexpr int kDelayNone = 0;
constexpr int kDelayRecorded = 1;
constexpr int kDelayFixed = 2;
constexpr int kPlayHold = 1;
constexpr int kPlayToggle = 2;

// The mouse buttons a macro event can press, by the word typed.
struct ButtonWord {
    const char* word;
    int data;         // MouseButtonChoices() item data
    int clickCommand; // insert menu command of a click, 0 when the menu has none
};
constexpr std::array<ButtonWord, 5> kButtonWords{{
    {"left", 1, insertcmd::LeftClick},
    {"right", 3, insertcmd::RightClick},
    {"middle", 2, insertcmd::MiddleClick},
    {"forward", 5, 0},
    {"back", 6, 0},
}};

std::string PlayText(const MacroRecord& macro) {
    switch (macro.play_type) {
    case playmode::Count:
        return "count " + std::to_string(macro.play_times);
    case kPlayHold:
        return "hold";
    case kPlayToggle:
        return "toggle";
    default:
        return "mode " + std::to_string(macro.play_type);
    }
}

std::string DelayModeText(const MacroRecord& macro) {
    switch (macro.delay_type) {
    case kDelayNone:
        return "none";
    case kDelayRecorded:
        return "recorded";
    case kDelayFixed:
        return "fixed " + std::to_string(macro.delay_time) + " ms";
    default:
        return "mode " + std::to_string(macro.delay_type);
    }
}

const char* EventKind(int type) {
    switch (type) {
    case macroevent::Delay:
        return "delay";
    case macroevent::KeyPress:
        return "key down";
    case macroevent::KeyRelease:
        return "key up";
    case macroevent::MousePress:
        return "button down";
    case macroevent::MouseRelease:
        return "button up";
    default:
        return "?";
    }
}

MacroRecord ParseMacro(CliArgs& args, CliSession& session) {
    const int id = args.Int("macro id");
    MacroRecord macro;
    if (id <= 0 || !session.Store().GetMacro(id, macro)) {
        args.Fail("there is no macro " + std::to_string(id) + " (see mousectl macro list)");
    }
    return macro;
}

const ButtonWord& ParseButtonWord(CliArgs& args) {
    const std::string word = args.Word("mouse button (left, right, middle, back, forward)");
    for (const ButtonWord& button : kButtonWords) {
        if (FoldName(word) == button.word) {
            return button;
        }
    }
    args.Fail("unknown mouse button '" + word + "' (left, right, middle, back, forward)");
}

int ParseKey(CliArgs& args) {
    const std::string word = args.Word("key name");
    const int virtualKey = ParseKeyName(word);
    if (virtualKey == 0) {
        args.Fail("unknown key name '" + word + "' (e.g. a, f5, enter, space, ctrl, num5)");
    }
    return virtualKey;
}

// A stamp no event of the list uses.
int NewStamp(const MacroEventList& list) {
    int stamp = 1;
    for (const MacroEvent& event : list.Items()) {
        stamp = std::max(stamp, event.stamp + 1);
    }
    return stamp;
}

// The stamp of the latest press of `value` that has no release yet, else a new one.
int ReleaseStamp(const MacroEventList& list, int pressType, int value) {
    const std::vector<MacroEvent>& items = list.Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->type == pressType + 1 && it->value == value) {
            break;
        }
        if (it->type == pressType && it->value == value) {
            return it->stamp;
        }
    }
    return NewStamp(list);
}

// Appends the events the words describe; returns how many entries were added.
void AppendEvents(CliArgs& args, MacroEventList& list) {
    const uint32_t tick =
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
    list.Select(-1);
    while (!args.Empty()) {
        const std::string word = args.Word("event");
        if (word == "key") {
            const int virtualKey = ParseKey(args);
            InsertEventGroup(list, insertcmd::Key, tick,
                             InsertedKey{virtualKey, KeyName(virtualKey)});
        } else if (word == "down" || word == "up") {
            const int virtualKey = ParseKey(args);
            const std::string name = KeyName(virtualKey);
            if (word == "down") {
                list.Append({PressText(name), macroevent::KeyPress, virtualKey, NewStamp(list)});
            } else {
                list.Append({ReleaseText(name), macroevent::KeyRelease, virtualKey,
                             ReleaseStamp(list, macroevent::KeyPress, virtualKey)});
            }
        } else if (word == "click") {
            const ButtonWord& button = ParseButtonWord(args);
            const MouseButtonChoice* choice = FindMouseButtonChoice(button.data);
            if (button.clickCommand != 0) {
                InsertEventGroup(list, button.clickCommand, tick);
            } else {
                const int stamp = NewStamp(list);
                list.Append({PressText(choice->name), macroevent::MousePress, choice->bit, stamp});
                list.Append(MakeDelay(kInsertedDelay, stamp + 1));
                list.Append(
                    {ReleaseText(choice->name), macroevent::MouseRelease, choice->bit, stamp});
                list.Append(MakeDelay(kInsertedDelay, stamp + 2));
            }
        } else if (word == "press" || word == "release") {
            const ButtonWord& button = ParseButtonWord(args);
            const MouseButtonChoice* choice = FindMouseButtonChoice(button.data);
            if (word == "press") {
                list.Append(
                    {PressText(choice->name), macroevent::MousePress, choice->bit, NewStamp(list)});
            } else {
                list.Append({ReleaseText(choice->name), macroevent::MouseRelease, choice->bit,
                             ReleaseStamp(list, macroevent::MousePress, choice->bit)});
            }
        } else if (word == "delay") {
            const int typed = args.Int("delay (ms)");
            list.Append(MakeDelay(ClampTypedDelay(typed), NewStamp(list)));
        } else {
            args.Fail("unknown event '" + word +
                      "' (key K, down K, up K, click B, press B, release B, delay MS)");
        }
        if (list.ItemCount() > kInsertItemLimit) {
            args.Fail("a macro holds at most " + std::to_string(kInsertItemLimit) + " events");
        }
    }
}

// A macro that a button of the mouse's active profile plays goes to the mouse with the button
// table, as the window sends it; any other macro lives in the store only.
int FinishMacroChange(CommandContext& context, const std::string& command, int macroId,
                      const std::string& done) {
    CliSession& session = context.session;
    session.UseActiveProfile();
    if (ButtonsPlayingMacro(session.Store(), session.Profile(), macroId).empty()) {
        PrintText(done);
        return kExitOk;
    }
    return FinishChange(context, command, done, kTaskWriteButtons);
}

void StoreSettings(CliArgs& args, CliSession& session, const MacroRecord& record) {
    if (!session.Store().UpdateMacro(record.macro_id, record)) {
        throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
    }
}

int AddedMacros(CliSession& session, CliArgs& args, const std::string& path, int count,
                const std::vector<MacroRecord>& added) {
    if (count == kMacrosNotStored) {
        throw CliError(args.Name() + ": the settings store " + session.Store().Path() +
                           " could not be written (is the disk full?); nothing was added",
                       kExitFailed);
    }
    if (count == kMacroNameNotText) {
        throw CliError(args.Name() + ": " + path +
                           " names a macro with text that is not valid UTF-8 (nothing was added)",
                       kExitFailed);
    }
    if (count <= 0) {
        throw CliError(args.Name() + ": " + path +
                           " is not a macro file of this kind (nothing was added)",
                       kExitFailed);
    }
    std::string text;
    for (const MacroRecord& macro : added) {
        JsonStored("added_macro", macro.macro_id);
        text += "Macro " + std::to_string(macro.macro_id) + " \"" + DisplayMacroName(macro.name) +
                "\" added\n";
    }
    PrintText(text);
    return kExitOk;
}

// Commands that read recorded events stop here, before any output, when their table is damaged.
void RequireMacroEvents(CliSession& session) {
    if (!session.Store().MacroEventsReadable()) {
        session.RequireStore();
    }
}

} // namespace

int CmdMacroList(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Connect();
    std::vector<MacroRecord> macros;
    session.Store().ListMacros(macros);
    std::map<int, int> eventCounts;
    if (!session.Store().CountMacroEvents(eventCounts)) {
        session.RequireStore();
    }
    // A list of a thousand macros is read in a blink: the words of the names are looked up once,
    // and only the output asked for is made.
    const std::string customWord = LanguageText(macronametext::Custom);
    const std::string copyWord = LanguageText(macronametext::Copy);
    const auto eventsOf = [&eventCounts](const MacroRecord& macro) {
        const auto counted = eventCounts.find(macro.macro_id);
        return counted == eventCounts.end() ? 0 : counted->second;
    };
    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Key("macros").BeginArray();
        for (const MacroRecord& macro : macros) {
            json.BeginObject()
                .Member("id", macro.macro_id)
                .Member("name", DisplayMacroName(macro.name, customWord, copyWord))
                .Member("stored_name", macro.name)
                .Member("events", eventsOf(macro))
                .Member("play", PlayText(macro))
                .Member("delays", DelayModeText(macro))
                .EndObject();
        }
        json.EndArray().EndObject();
        PrintJson(json);
    } else if (macros.empty()) {
        PrintText("No macros (mousectl macro create makes one)");
    } else {
        TextTable table;
        table.Row({"ID", "NAME", "EVENTS", "PLAY", "DELAYS"});
        for (const MacroRecord& macro : macros) {
            table.Row({std::to_string(macro.macro_id),
                       DisplayMacroName(macro.name, customWord, copyWord),
                       std::to_string(eventsOf(macro)), PlayText(macro), DelayModeText(macro)});
        }
        PrintText(table.Text());
    }
    return kExitOk;
}

int CmdMacroShow(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    args.ExpectInt("macro id");
    session.Connect();
    const MacroRecord macro = ParseMacro(args, session);
    args.End();
    RequireMacroEvents(session);
    const std::vector<MacroEvent> events = LoadMacroEvents(session.Store(), macro.macro_id);
    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Member("id", macro.macro_id)
            .Member("name", DisplayMacroName(macro.name))
            .Member("play", PlayText(macro))
            .Member("play_type", macro.play_type)
            .Member("play_times", macro.play_times)
            .Member("delay_type", macro.delay_type)
            .Member("delay_time", macro.delay_time)
            .Key("events")
            .BeginArray();
        for (const MacroEvent& event : events) {
            json.BeginObject()
                .Member("type", event.type)
                .Member("kind", EventKind(event.type))
                .Member("value", event.value)
                .Member("text", event.text)
                .EndObject();
        }
        json.EndArray().EndObject();
        PrintJson(json);
        return kExitOk;
    }
    std::string text = "Macro " + std::to_string(macro.macro_id) + " \"" +
                       DisplayMacroName(macro.name) + "\": play " + PlayText(macro) + ", delays " +
                       DelayModeText(macro) + "\n";
    TextTable table;
    int index = 1;
    for (const MacroEvent& event : events) {
        table.Row({std::to_string(index++), EventKind(event.type), event.text});
    }
    text += events.empty() ? "  (no events)\n" : table.Text("  ");
    PrintText(text);
    return kExitOk;
}

int CmdMacroCreate(CommandContext& context, CliArgs& args) {
    std::string name = args.Empty() ? std::string() : args.NameText("name");
    CliSession& session = context.session;
    session.Connect();
    if (name.empty()) {
        std::vector<MacroRecord> macros;
        session.Store().ListMacros(macros);
        name = NewMacroName(LanguageText(macronametext::Custom), static_cast<int>(macros.size()));
    }
    const int id = session.Store().AddMacro(name);
    if (id <= 0) {
        throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
    }
    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Member("id", id).Member("name", name).EndObject();
        PrintJson(json);
    } else {
        PrintText("Macro " + std::to_string(id) + " \"" + name + "\" created");
    }
    return kExitOk;
}

int CmdMacroDelete(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    args.ExpectInt("macro id");
    session.Connect();
    const MacroRecord macro = ParseMacro(args, session);
    args.End();
    if (!session.Store().DeleteMacro(macro.macro_id)) {
        throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
    }
    std::string text = "Macro " + std::to_string(macro.macro_id) + " deleted";
    JsonStored("deleted_macro", macro.macro_id);
    for (int code : ButtonsPlayingMacro(session.Store(), session.Profile(), macro.macro_id)) {
        text += "\nButton " + std::to_string(code) + " still names it: 'mousectl button " +
                std::to_string(code) + " reset' gives it back its default";
    }
    PrintText(text);
    return kExitOk;
}

int CmdMacroRename(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    args.ExpectInt("macro id");
    session.Connect();
    const MacroRecord macro = ParseMacro(args, session);
    const std::string name = args.NameText("new name");
    std::vector<int> changed;
    bool renamed = false;
    {
        // The macro's name and the descriptions of the buttons that play it change together.
        ConfigStore& store = session.Store();
        std::lock_guard<std::recursive_mutex> guard(store.Lock());
        SQLiteAutoTransaction transaction(&store.Database());
        renamed = RenameMacroEverywhere(store, session.Profile(), macro.macro_id, name, changed);
        transaction.Commit();
    }
    if (!renamed) {
        throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
    }
    JsonStored("macro", macro.macro_id);
    JsonStored("name", name);
    PrintText("Macro " + std::to_string(macro.macro_id) + " renamed to \"" + name + "\"");
    return kExitOk;
}

int CmdMacroPlay(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    args.ExpectInt("macro id");
    session.Connect();
    MacroRecord macro = ParseMacro(args, session);
    const std::string mode = args.Word("play mode (count N, hold, toggle)");
    int playMode = playmode::Count;
    int count = 1;
    std::string note;
    if (mode == "count") {
        const int typed = args.Int("play count");
        count = ClampPlayCount(typed, session.Hid().SelectedDeviceType());
        if (count != typed) {
            note = " (limited to " + std::to_string(kPlayCountMin) + ".." +
                   std::to_string(PlayCountMax(session.Hid().SelectedDeviceType())) + ")";
        }
    } else if (mode == "hold") {
        playMode = kPlayHold;
    } else if (mode == "toggle") {
        playMode = kPlayToggle;
    } else {
        args.Fail("play mode must be count N, hold or toggle, got '" + mode + "'");
    }
    args.End();
    macro = MacroSettings(macro, macro.delay_type, std::to_string(macro.delay_time), playMode,
                          std::to_string(count));
    StoreSettings(args, session, macro);
    JsonStored("macro", macro.macro_id);
    JsonStored("play_type", macro.play_type);
    JsonStored("play_times", macro.play_times);
    return FinishMacroChange(context, args.Name(), macro.macro_id,
                             "Macro " + std::to_string(macro.macro_id) + " plays: " +
                                 PlayText(macro) + note);
}

int CmdMacroDelay(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    args.ExpectInt("macro id");
    session.Connect();
    MacroRecord macro = ParseMacro(args, session);
    const std::string mode = args.Word("delay mode (none, recorded, fixed MS)");
    int delayMode = kDelayRecorded;
    int fixed = 0;
    std::string note;
    if (mode == "none") {
        delayMode = kDelayNone;
    } else if (mode == "recorded") {
        delayMode = kDelayRecorded;
    } else if (mode == "fixed") {
        delayMode = kDelayFixed;
        const int typed = args.Int("fixed delay (ms)");
        fixed = ClampFixedDelay(typed);
        if (fixed != typed) {
            note = " (limited to " + std::to_string(kFixedDelayMin) + ".." +
                   std::to_string(kFixedDelayMax) + ")";
        }
    } else {
        args.Fail("delay mode must be none, recorded or fixed MS, got '" + mode + "'");
    }
    args.End();
    macro = MacroSettings(macro, delayMode, std::to_string(fixed), macro.play_type,
                          std::to_string(macro.play_times));
    StoreSettings(args, session, macro);
    JsonStored("macro", macro.macro_id);
    JsonStored("delay_type", macro.delay_type);
    JsonStored("delay_time", macro.delay_time);
    PrintText("Macro " + std::to_string(macro.macro_id) + " delays: " + DelayModeText(macro) +
              note);
    return kExitOk;
}

int CmdMacroAdd(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    args.ExpectInt("macro id");
    session.Connect();
    const MacroRecord macro = ParseMacro(args, session);
    if (args.Empty()) {
        args.Fail("missing event (key K, down K, up K, click B, press B, release B, delay MS)");
    }
    RequireMacroEvents(session);
    MacroEventList list;
    list.Assign(LoadMacroEvents(session.Store(), macro.macro_id));
    const int before = list.ItemCount();
    AppendEvents(args, list);
    if (!SaveMacroEvents(session.Store(), macro.macro_id, list.Items())) {
        throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
    }
    JsonStored("macro", macro.macro_id);
    return FinishMacroChange(context, args.Name(), macro.macro_id,
                             "Macro " + std::to_string(macro.macro_id) + ": " +
                                 std::to_string(list.ItemCount() - before) + " events added, " +
                                 std::to_string(list.ItemCount()) + " in all");
}

int CmdMacroClear(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    args.ExpectInt("macro id");
    session.Connect();
    const MacroRecord macro = ParseMacro(args, session);
    args.End();
    if (!SaveMacroEvents(session.Store(), macro.macro_id, {})) {
        throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
    }
    JsonStored("macro", macro.macro_id);
    JsonStored("events", 0);
    return FinishMacroChange(context, args.Name(), macro.macro_id,
                             "Macro " + std::to_string(macro.macro_id) + ": every event deleted");
}

int CmdMacroAssign(CommandContext& context, CliArgs& args) {
    const std::string id = args.Word("macro id");
    const std::string code = args.Word("button code");
    args.End();
    CliArgs button(args.Name(), {code, "macro", id});
    return CmdButton(context, button);
}

int CmdMacroImport(CommandContext& context, CliArgs& args) {
    const std::string path = args.InputFile("file", kMaxMacroFileBytes);
    args.End();
    CliSession& session = context.session;
    session.Connect();
    std::vector<MacroRecord> added;
    std::vector<std::string> changes;
    const int count = ImportMacroFile(session.Store(), path, added, &changes);
    if (count > 0) {
        PrintImportChanges(args.Name(), changes);
    }
    return AddedMacros(session, args, path, count, added);
}

int CmdMacroImportAll(CommandContext& context, CliArgs& args) {
    const std::string path = args.InputFile("file", kMaxMacroFileBytes);
    args.End();
    CliSession& session = context.session;
    session.Connect();
    std::vector<MacroRecord> added;
    std::vector<std::string> changes;
    const int count = ImportAllMacrosFile(session.Store(), path, added, &changes);
    if (count > 0) {
        PrintImportChanges(args.Name(), changes);
    }
    return AddedMacros(session, args, path, count, added);
}

int CmdMacroExport(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    args.ExpectInt("macro id");
    args.ExpectOutputFile("file", 1);
    session.Connect();
    const MacroRecord macro = ParseMacro(args, session);
    const std::string path = args.OutputFile("file");
    args.End();
    RequireMacroEvents(session);
    FileWrite written = FileWrite::kDone;
    if (!ExportMacroFile(session.Store(), macro.macro_id, DisplayMacroName(macro.name), path,
                         &written)) {
        args.FailWrite(path, written);
    }
    JsonStored("macro", macro.macro_id);
    JsonStored("file", path);
    PrintText("Macro " + std::to_string(macro.macro_id) + " written to " + path);
    return kExitOk;
}

int CmdMacroExportAll(CommandContext& context, CliArgs& args) {
    const std::string path = args.OutputFile("file");
    args.End();
    CliSession& session = context.session;
    session.Connect();
    RequireMacroEvents(session);
    FileWrite written = FileWrite::kDone;
    if (!ExportAllMacrosFile(session.Store(), path, &written)) {
        args.FailWrite(path, written);
    }
    std::vector<MacroRecord> macros;
    session.Store().ListMacros(macros);
    JsonStored("macros", static_cast<int64_t>(macros.size()));
    JsonStored("file", path);
    PrintText(std::to_string(macros.size()) + " macros written to " + path);
    return kExitOk;
}
