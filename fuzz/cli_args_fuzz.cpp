// mousectl's argument reading on arbitrary words (the input split at line ends): the global
// options, the command lookup and every reader of a command's words. Nothing crashes; every
// refusal is a CliError with the usage status whose line, as printed, holds no control
// character; what a reader accepts lies within what it promises.

#include "cli/CliArgs.h"
#include "cli/CliOptions.h"
#include "cli/CommandTable.h"
#include "platform/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Words(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[i]);
        }
    }
    return words;
}

void CheckRefusal(const CliError& error) {
    const std::string shown = utf8::Printable(error.what());
    for (const char c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            std::abort();
        }
    }
}

// Runs one reader on a fresh copy of the words; a refusal must be a CliError.
void Try(const std::vector<std::string>& words, const std::function<void(CliArgs&)>& read) {
    CliArgs args("fuzz", words);
    try {
        read(args);
    } catch (const CliError& error) {
        CheckRefusal(error);
    }
}

void ReadWords(const std::vector<std::string>& words) {
    Try(words, [](CliArgs& args) { args.Word("word"); });
    Try(words, [](CliArgs& args) { args.Int("number"); });
    Try(words, [](CliArgs& args) {
        const int value = args.IntIn("number", -5, 1000);
        if (value < -5 || value > 1000) {
            std::abort();
        }
    });
    Try(words, [](CliArgs& args) {
        const int colour = args.Colour("colour");
        if (colour < 0 || colour > 0xFFFFFF) {
            std::abort();
        }
    });
    Try(words, [](CliArgs& args) { args.OnOff("switch"); });
    Try(words, [](CliArgs& args) { args.ExpectInt("number"); });
    Try(words, [](CliArgs& args) {
        const std::string name = args.NameText("name");
        if (name.empty() || !utf8::IsValid(name)) {
            std::abort();
        }
    });
    Try(words, [](CliArgs& args) {
        args.Rest("rest");
        args.End();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words = Words(data, size);
    std::vector<const char*> argv = {"mousectl"};
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    CliOptions options;
    try {
        options = ParseCliOptions(static_cast<int>(argv.size()), argv.data());
    } catch (const CliError& error) {
        CheckRefusal(error);
    }
    if (!options.words.empty()) {
        std::vector<std::string> rest;
        try {
            const CommandEntry& entry = FindCommand(options.words, rest);
            // "help" alone has no handler: the program answers it before any command runs.
            if (entry.handler == nullptr && std::string(entry.family) != "help") {
                std::abort();
            }
            ReadWords(rest);
        } catch (const CliError& error) {
            CheckRefusal(error);
        }
    }
    ReadWords(words);
    return 0;
}
