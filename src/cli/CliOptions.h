#pragma once
// The global options that come before the command: --simulate[=MODEL], --trace, --verbose,
// --json, --profile N, --help and --version.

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
    std::vector<std::string> words; // the command and its arguments
};

// Options may also follow the command word; "--" ends them. Throws CliError on a bad option.
CliOptions ParseCliOptions(int argc, const char* const* argv);
