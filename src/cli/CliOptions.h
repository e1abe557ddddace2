#pragma once
// The global options that come before the command: --simulate[=MODEL], --trace, --verbose,
// --json, --profile N, --record FILE, --replay FILE, --help and --version.

#include <string>
#include <vector>

struct CliOptions {
    bool simulate = false;
    std::string simulateModel; // a model's definition name; empty: the first model
    bool trace = false;
    bool verbose = false;
    bool json = false;
    int profile = 0; // 0: the current profile
    bool help = false;
    bool version = false;
    bool yes = false;               // --yes: no question before a factory reset
    std::string recordFile;         // --record FILE: what the mouse was sent and said
    std::string replayFile;         // --replay FILE: a recording instead of a mouse
    std::string writeDefinition;    // probe --write-definition FILE
    int simVendorId = 0;            // --sim-ids VID:PID: the simulated mouse's USB ids (0: its own)
    int simProductId = 0;
    std::vector<std::string> words; // the command and its arguments
    std::string recordAbout;        // set by main: program, version and command, for --record
};

// Options may also follow the command word; "--" ends them. Throws CliError on a bad option.
CliOptions ParseCliOptions(int argc, const char* const* argv);
