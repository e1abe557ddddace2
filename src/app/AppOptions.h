#pragma once
// The desktop program's command line: --simulate[=MODEL], --trace, --verbose, --screenshot DIR
// and the start-hidden words ("-hide", "-autorun") that the start-up rules look for.

#include <string>

struct AppOptions {
    bool simulate = false;
    std::string simulateModel; // definition name; empty: the first model
    bool trace = false;
    bool verbose = false;
    std::string screenshotDir; // non-empty: render the window and dialogs there, then exit
    std::string commandLine;   // every argument joined by spaces (the "-hide" search runs on it)
    bool help = false;
    std::string error; // non-empty: the command line could not be used
};

AppOptions ParseAppOptions(int argc, const char* const* argv);
std::string AppUsage();
