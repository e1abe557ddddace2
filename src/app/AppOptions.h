#pragma once
// The desktop program's command line, read with QCommandLineParser before the application
// object exists (so --help and --version work without a display): --simulate[=MODEL], --trace,
// --verbose, --record FILE, --screenshot DIR, --language LANG, --hide and the historical single-dash "-hide" and "-autorun"
// (given by the autostart entry), --help and --version. Qt's own options (-platform, -style,
// -reverse…) are accepted and left to the application object.

#include <QStringList>

#include <string>

struct AppOptions {
    bool simulate = false;
    std::string simulateModel; // definition name; empty: the first model
    bool trace = false;
    bool verbose = false;
    std::string recordFile;    // --record FILE: the HID traffic of the run, for a bug report
    std::string screenshotDir; // non-empty: render the window and dialogs there, then exit
    std::string language;      // "all" (with --screenshot), a tag ("de") or a number ("1031")
    bool hide = false;         // --hide / -hide: start hidden in the tray
    bool autorun = false;      // -autorun: started with the desktop session
    bool help = false;
    bool version = false;
    std::string error; // non-empty: the command line could not be used (exit status 2)
};

AppOptions ParseAppOptions(const QStringList& arguments); // arguments[0] is the program
AppOptions ParseAppOptions(int argc, const char* const* argv);
// The text of --help.
std::string AppUsage();
// The text of --version.
std::string AppVersionText();
