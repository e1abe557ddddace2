// mousectl: the configurator on the command line.

#include "cli/CliArgs.h"
#include "cli/CliOptions.h"
#include "i18n/LanguageFileCheck.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/JsonResult.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <exception>

#ifndef MOUSECTL_VERSION
#define MOUSECTL_VERSION "0"
#endif

namespace {

int Fail(const std::string& message, int status) {
    EndJsonResult(message);
    std::fflush(stdout);
    std::fprintf(stderr, "mousectl: %s\n", utf8::Printable(message).c_str());
    return status;
}

std::string CommandName(const CommandEntry& entry) {
    return entry.name[0] == '\0' ? std::string(entry.family)
                                 : std::string(entry.family) + " " + entry.name;
}

} // namespace

int main(int argc, char** argv) {
    // One run is too short for an edited language file to matter: each is read once.
    SetLanguageFileCheck(LanguageFileCheck::kNever);
    CliOptions options;
    try {
        options = ParseCliOptions(argc, argv);
    } catch (const CliError& error) {
        return Fail(error.what(), error.Status());
    }
    if (options.version) {
        std::printf("mousectl %s\n", MOUSECTL_VERSION);
        return kExitOk;
    }
    if (options.help || (!options.words.empty() && options.words[0] == "help")) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitOk;
    }
    try {
        std::vector<std::string> rest;
        const CommandEntry& entry = FindCommand(options.words, rest);
        CliArgs args(CommandName(entry), rest);
        BeginJsonResult(options.json, args.Name());
        CliSession session(options);
        session.Open();
        CommandContext context{session, options};
        const int status = entry.handler(context, args);
        EndJsonResult();
        return status;
    } catch (const CliError& error) {
        return Fail(error.what(), error.Status());
    } catch (const std::exception& error) {
        return Fail(std::string("internal error: ") + error.what(), kExitFailed);
    }
}
