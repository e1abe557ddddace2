#include "app/AppOptions.h"

#include "platform/StartOptions.h"

#include <string_view>

AppOptions ParseAppOptions(int argc, const char* const* argv) {
    AppOptions options;
    options.commandLine = argc > 1 ? JoinArguments(argc - 1, argv + 1) : std::string();
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--simulate") {
            options.simulate = true;
        } else if (word.rfind("--simulate=", 0) == 0) {
            options.simulate = true;
            options.simulateModel = std::string(word.substr(11));
        } else if (word == "--trace") {
            options.trace = true;
        } else if (word == "--verbose") {
            options.verbose = true;
        } else if (word == "--screenshot") {
            if (i + 1 >= argc) {
                options.error = "--screenshot needs a folder";
                return options;
            }
            options.screenshotDir = argv[++i];
        } else if (word.rfind("--screenshot=", 0) == 0) {
            options.screenshotDir = std::string(word.substr(13));
        } else if (word == "--help" || word == "-h") {
            options.help = true;
        }
        // Anything else is left to the start-up rules ("-hide", "-autorun") or ignored.
    }
    if (options.screenshotDir.empty() && options.error.empty()) {
        for (int i = 1; i < argc; ++i) {
            if (std::string_view(argv[i]) == "--screenshot=") {
                options.error = "--screenshot needs a folder";
            }
        }
    }
    return options;
}

std::string AppUsage() {
    return "usage: mousecfg [--simulate[=MODEL]] [--trace] [--verbose] [--screenshot DIR] "
           "[-hide]\n"
           "  --simulate[=MODEL]  work with the built-in simulated mouse\n"
           "  --trace             print every HID report to standard error\n"
           "  --verbose           print diagnostic lines to standard error\n"
           "  --screenshot DIR    render the window, each page and each dialog to DIR/*.png "
           "and exit\n"
           "  -hide               start hidden in the tray\n";
}
