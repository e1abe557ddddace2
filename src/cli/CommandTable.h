#pragma once
// The commands of mousectl as one table (family, subcommand, arguments, summary, handler), the
// context every handler gets, and the dispatch of a command line to its handler.

#include "cli/CliArgs.h"
#include "cli/CliOptions.h"

#include <span>
#include <string>
#include <vector>

class CliSession;

struct CommandContext {
    CliSession& session;
    const CliOptions& options;
    bool Json() const { return options.json; }
};

// Returns the exit status; throws CliError for a wrong argument or a refused request.
using CommandHandler = int (*)(CommandContext& context, CliArgs& args);

struct CommandEntry {
    const char* family;    // first word
    const char* name;      // second word; "" for one-word commands
    const char* arguments; // for the usage text
    const char* summary;
    CommandHandler handler;
};

std::span<const CommandEntry> CommandTable();

// The entry for the words; `args` receives the remaining words. Throws CliError for an unknown
// command or subcommand.
const CommandEntry& FindCommand(const std::vector<std::string>& words,
                                std::vector<std::string>& rest);

// The usage text of --help.
std::string UsageText();

// --- handlers, one file per family ---
int CmdList(CommandContext&, CliArgs&);
int CmdInfo(CommandContext&, CliArgs&);
int CmdShow(CommandContext&, CliArgs&);
int CmdBattery(CommandContext&, CliArgs&);
int CmdProfileAuto(CommandContext&, CliArgs&);
int CmdSimBattery(CommandContext&, CliArgs&);
int CmdSimSleep(CommandContext&, CliArgs&);
int CmdSimWake(CommandContext&, CliArgs&);
int CmdSimConnect(CommandContext&, CliArgs&);
int CmdDpiSet(CommandContext&, CliArgs&);
int CmdDpiColour(CommandContext&, CliArgs&);
int CmdDpiCount(CommandContext&, CliArgs&);
int CmdDpiActive(CommandContext&, CliArgs&);
int CmdDpiReset(CommandContext&, CliArgs&);
int CmdRate(CommandContext&, CliArgs&);
int CmdLod(CommandContext&, CliArgs&);
int CmdSensor(CommandContext&, CliArgs&);
int CmdResponse(CommandContext&, CliArgs&);
int CmdSleep(CommandContext&, CliArgs&);
int CmdWake(CommandContext&, CliArgs&);
int CmdLightOff(CommandContext&, CliArgs&);
int CmdButton(CommandContext&, CliArgs&);
int CmdButtons(CommandContext&, CliArgs&);
int CmdLight(CommandContext&, CliArgs&);
int CmdLightModes(CommandContext&, CliArgs&);
int CmdProfileList(CommandContext&, CliArgs&);
int CmdProfileUse(CommandContext&, CliArgs&);
int CmdProfileRename(CommandContext&, CliArgs&);
int CmdProfileExport(CommandContext&, CliArgs&);
int CmdProfileImport(CommandContext&, CliArgs&);
int CmdMacroList(CommandContext&, CliArgs&);
int CmdMacroShow(CommandContext&, CliArgs&);
int CmdMacroCreate(CommandContext&, CliArgs&);
int CmdMacroDelete(CommandContext&, CliArgs&);
int CmdMacroRename(CommandContext&, CliArgs&);
int CmdMacroPlay(CommandContext&, CliArgs&);
int CmdMacroDelay(CommandContext&, CliArgs&);
int CmdMacroAdd(CommandContext&, CliArgs&);
int CmdMacroClear(CommandContext&, CliArgs&);
int CmdMacroAssign(CommandContext&, CliArgs&);
int CmdMacroImport(CommandContext&, CliArgs&);
int CmdMacroExport(CommandContext&, CliArgs&);
int CmdMacroImportAll(CommandContext&, CliArgs&);
int CmdMacroExportAll(CommandContext&, CliArgs&);
int CmdFirmwareCheck(CommandContext&, CliArgs&);
int CmdFirmwareFlash(CommandContext&, CliArgs&);
int CmdUpdateCheck(CommandContext&, CliArgs&);
int CmdReset(CommandContext&, CliArgs&);
