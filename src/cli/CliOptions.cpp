#include "cli/CliOptions.h"

#include "cli/CliArgs.h"

#include <string_view>

CliOptions ParseCliOptions(int argc, const char* const* argv) {
    CliOptions options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-' ||
            (word[1] != '-' && word != "-h" && word != "-V" && word != "-y")) {
            // Negative numbers and plain words are the command's.
            options.words.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
        } else if (word == "--simulate") {
            options.simulate = true;
        } else if (word.rfind("--simulate=", 0) == 0) {
            options.simulate = true;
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
            if (!number || *number < 1) {
                throw CliError("--profile: profile must be a number from 1, got '" + value + "'");
            }
            options.profile = *number;
        } else {
            throw CliError("unknown option '" + word + "' (see mousectl --help)");
        }
    }
    return options;
}
