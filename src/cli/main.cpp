// mousectl: the configurator on the command line.

#include "cli/CliArgs.h"
#include "cli/CliOptions.h"
#include "i18n/LanguageFileCheck.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/JsonResult.h"
#include "device/recording/ReplayBackend.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <exception>
#include <memory>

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

// Empty unless the run replays a recording and differed from it.
std::string ReplayProblem(CliSession& session) {
    ReplayBackend* replay = session.Replay();
    if (replay == nullptr) {
        return {};
    }
    const std::string failure = replay->Finish();
    return failure.empty() ? failure : "replay: " + failure;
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
    std::unique_ptr<CliSession> session;
    try {
        std::vector<std::string> rest;
        const CommandEntry& entry = FindCommand(options.words, rest);
        CliArgs args(CommandName(entry), rest);
        if (!options.writeDefinition.empty() && std::string(entry.family) != "probe") {
            throw CliError("--write-definition: goes with probe only");
        }
        options.recordAbout = "mousectl " MOUSECTL_VERSION ", command \"" + args.Name() + "\"";
        BeginJsonResult(options.json, args.Name());
        session = std::make_unique<CliSession>(options);
        session->Open();
        CommandContext context{*session, options};
        const int status = entry.handler(context, args);
        if (const std::string problem = ReplayProblem(*session); !problem.empty()) {
            return Fail(problem, kExitFailed);
        }
        if (const std::string problem = session->RecordingProblem(); !problem.empty()) {
            return Fail(problem, kExitFailed);
        }
        EndJsonResult();
        return status;
    } catch (const CliError& error) {
        // A write the recording does not have is why a replayed command failed.
        const std::string problem = session ? ReplayProblem(*session) : std::string();
        return Fail(problem.empty() ? error.what() : problem,
                    problem.empty() ? error.Status() : kExitFailed);
    } catch (const std::exception& error) {
        return Fail(std::string("internal error: ") + error.what(), kExitFailed);
    }
}
