/*
 * Turns the command line into a TestbedOptions in one left-to-right pass that stops at "--", after
 * which the words belong to the command to run. Options may come in any order, and a repeated one
 * overwrites the earlier value. Failure prints to standard error and returns false, leaving
 * whatever was already parsed in the caller's struct.
 */
#include "TestbedOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testbed {
namespace {

constexpr char kUsage[] =
    "usage: mousecfg-testbed [--model M] [--cable] [--receiver] [--asleep] [--deny]\n"
    "                        [--unplug-after N] [--control FIFO] [--log FILE] [--state FILE]\n"
    "                        [--data-dir DIR] -- COMMAND [ARGS...]\n"
    "Runs COMMAND with a fake /sys and /dev (umockdev) holding one mouse of the catalogue laid\n"
    "out as the kernel shows it: USB device, interfaces 0-3, HID devices, /dev/hidrawN nodes,\n"
    "with the simulated firmware answering behind the command and upgrade nodes.\n"
    "  --model M         catalogue definition name (aurora_w1, basalt_c2, cirrus_s3, ...)\n"
    "  --cable           attach the cable (default unless only --receiver is given)\n"
    "  --receiver        attach the receiver (with --cable: both at once)\n"
    "  --asleep          the mouse behind the receiver sleeps until a \"wake\" control\n"
    "  --deny            the nodes exist but may not be opened (EACCES)\n"
    "  --unplug-after N  the connection goes away after taking N frames\n"
    "  --control FIFO    reads lines: remove|add [cable|receiver], sleep, wake, dpi STAGE COUNT\n"
    "  --log FILE        records every open, write and read per node\n"
    "  --state FILE      keeps the simulated mouse in FILE (default: in memory only)\n";

} // namespace

bool ParseTestbedOptions(int argc, char** argv, TestbedOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // A value option in last place has no word to take, so it fails its branch and ends in the
        // usage text. Otherwise the next word is taken whatever it looks like: "--log --deny" logs
        // to a file named "--deny".
        const bool hasValue = i + 1 < argc;
        if (word == "--") {
            // Copied untouched, so the command's own options are never parsed here. With "--" as
            // the last word the range is empty and the check after the loop rejects it.
            options.command.assign(argv + i + 1, argv + argc);
            break;
        }
        if (word == "--cable") {
            options.cable = true;
        } else if (word == "--receiver") {
            options.receiver = true;
        } else if (word == "--asleep") {
            options.asleep = true;
        } else if (word == "--deny") {
            options.deny = true;
        } else if (word == "--model" && hasValue) {
            options.model = argv[++i];
        } else if (word == "--unplug-after" && hasValue) {
            char* end = nullptr;
            const long frames = std::strtol(argv[++i], &end, 10);
            // Trailing characters ("12x") and negatives are refused, so -1 remains the mark for
            // "not given" while 0 is a real count. Overflow makes strtol return an extreme long,
            // which the bounds also catch, and the upper limit keeps the cast to int exact.
            if (*end != '\0' || frames < 0 || frames > 1000000) {
                std::fprintf(stderr, "mousecfg-testbed: --unplug-after takes a frame count\n");
                return false;
            }
            options.unplugAfter = static_cast<int>(frames);
        } else if (word == "--control" && hasValue) {
            options.control = argv[++i];
        } else if (word == "--log" && hasValue) {
            options.log = argv[++i];
        } else if (word == "--state" && hasValue) {
            options.state = argv[++i];
        } else if (word == "--data-dir" && hasValue) {
            options.dataDir = argv[++i];
        } else {
            // Help requests land here too, since "--help" has no branch of its own.
            std::fputs(kUsage, stderr);
            return false;
        }
    }
    // Reached with no command when "--" is missing or nothing follows it.
    if (options.command.empty()) {
        std::fputs(kUsage, stderr);
        return false;
    }
    return true;
}

} // namespace testbed
