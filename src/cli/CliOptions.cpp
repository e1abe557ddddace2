/*
 * Splits the command line into global options and the command's own words in one pass over argv.
 * Options that need a value take it from after '=' or from the following argument, which the loop
 * then skips. Errors leave as CliError with the usage status. Rules about which options go
 * together are checked after the loop, so the order in which they were typed does not matter.
 */
#include "cli/CliOptions.h"

#include "cli/CliArgs.h"

#include <cstdio>
#include <string_view>

CliOptions ParseCliOptions(int argc, const char* const* argv) {
    CliOptions options;
    bool optionsEnded = false;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Only words starting with "--" and the three listed short options are handled below.
        // "-5", a single "-" and an empty argument go to the command, as does everything after
        // "--".
        if (optionsEnded || word.size() < 2 || word[0] != '-' ||
            (word[1] != '-' && word != "-h" && word != "-V" && word != "-y")) {
            // Negative numbers and plain words are the command's.
            options.words.push_back(word);
            continue;
        }
        if (word == "--") {
            // The first "--" is dropped; a second one is kept as a command word.
            optionsEnded = true;
        } else if (word == "--simulate") {
            // The bare form never takes the next argument as a model: in "--simulate NAME", NAME
            // becomes a command word.
            options.simulate = true;
        } else if (word.rfind("--simulate=", 0) == 0) {
            options.simulate = true;
            // An empty model is refused below because an empty simulateModel already stands for
            // the first model.
            options.simulateModel = word.substr(std::string_view("--simulate=").size());
            if (options.simulateModel.empty()) {
                throw CliError("--simulate=MODEL: the model name is empty");
            }
        } else if (word == "--trace") {
            options.trace = true;
        } else if (word == "--verbose") {
            options.verbose = true;
        } else if (word == "--json") {
            options.json = true;
        } else if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "--version" || word == "-V") {
            options.version = true;
        } else if (word == "--yes" || word == "-y") {
            options.yes = true;
        } else if (word == "--record" || word.rfind("--record=", 0) == 0 || word == "--replay" ||
                   word.rfind("--replay=", 0) == 0) {
            // rfind with position 0 is a prefix test, so this holds for both "--record" and
            // "--record=FILE".
            const bool record = word.rfind("--record", 0) == 0;
            const char* name = record ? "--record" : "--replay";
            std::string value;
            if (word.find('=') == std::string::npos) {
                if (i + 1 >= argc) {
                    throw CliError(std::string(name) + ": missing file name");
                }
                // The next argument is taken as it is, even if it starts with '-', and advancing i
                // keeps it from being read again as an option.
                value = argv[++i];
            } else {
                // Splits at the first '=', so a file name may contain more of them: "--record=a=b"
                // gives "a=b".
                value = word.substr(word.find('=') + 1);
            }
            // Covers both forms, "--record=" and an empty following argument. The later checks
            // treat an empty name as the option not being given.
            if (value.empty()) {
                throw CliError(std::string(name) + ": missing file name");
            }
            (record ? options.recordFile : options.replayFile) = value;
        } else if (word == "--write-definition" || word.rfind("--write-definition=", 0) == 0 ||
                   word == "--sim-ids" || word.rfind("--sim-ids=", 0) == 0) {
            // The two options share the code that fetches the value; this flag selects how it is
            // checked and stored.
            const bool definition = word.rfind("--write-definition", 0) == 0;
            const std::string name = definition ? "--write-definition" : "--sim-ids";
            std::string value;
            if (word.find('=') == std::string::npos) {
                if (i + 1 >= argc) {
                    throw CliError(name + ": missing " + (definition ? "file name" : "VID:PID"));
                }
                value = argv[++i];
            } else {
                value = word.substr(word.find('=') + 1);
            }
            if (definition) {
                if (value.empty()) {
                    throw CliError(name + ": missing file name");
                }
                options.writeDefinition = value;
            } else {
                unsigned vid = 0;
                unsigned pid = 0;
                char end = 0;
                // The trailing %c must find nothing, so a result of 2 means no text follows the
                // second number. The length of 9 demands all four digits on each side: "12:0042"
                // scans but is refused. "1209:0042" gives 4617 and 66. Zero is refused because it
                // means that no id was given.
                if (std::sscanf(value.c_str(), "%4x:%4x%c", &vid, &pid, &end) != 2 || vid == 0 ||
                    pid == 0 || value.size() != 9) {
                    throw CliError("--sim-ids: expected VID:PID as two 4-digit hexadecimal "
                                   "numbers (1209:0042), got '" + value + "'");
                }
                options.simVendorId = static_cast<int>(vid);
                options.simProductId = static_cast<int>(pid);
            }
        } else if (word == "--profile" || word.rfind("--profile=", 0) == 0) {
            std::string value;
            if (word == "--profile") {
                if (i + 1 >= argc) {
                    throw CliError("--profile: missing profile number");
                }
                value = argv[++i];
            } else {
                value = word.substr(std::string_view("--profile=").size());
            }
            const auto number = ParseInt(value);
            // Profile 0 is refused because a 0 in options.profile means the current profile. No
            // upper limit is applied here.
            if (!number || *number < 1) {
                throw CliError("--profile: profile must be a number from 1, got '" + value + "'");
            }
            options.profile = *number;
        } else {
            throw CliError("unknown option '" + word + "' (see mousectl --help)");
        }
    }
    // A vendor id other than 0 shows that --sim-ids was given, since its parsing lets no zero
    // through.
    if (options.simVendorId != 0 && !options.simulate) {
        throw CliError("--sim-ids: goes with --simulate");
    }
    // When both conflicting options are present, the message names --simulate.
    if (!options.replayFile.empty() && (options.simulate || !options.recordFile.empty())) {
        throw CliError("--replay: plays a recording instead of a mouse; it does not go with " +
                       std::string(options.simulate ? "--simulate" : "--record"));
    }
    return options;
}
