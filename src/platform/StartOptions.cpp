#include "platform/StartOptions.h"

std::string JoinArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) {
            continue;
        }
        if (!line.empty()) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

bool StartsHidden(std::string_view commandLine, int autorunMinimize) {
    if (commandLine.find(kHideOption) != std::string_view::npos) {
        return true;
    }
    return autorunMinimize == 1 && commandLine.find(kAutorunOption) != std::string_view::npos;
}
