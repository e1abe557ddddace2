#include "ProcessFigures.h"

#include <cstdio>
#include <string>

// For example, 2 s and 500000 us give 2500.0.
double Milliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

long ResidentKb(pid_t pid) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (status == nullptr) {
        return 0;
    }
    // Stays 0 if no line matches, as for a zombie process, whose status has no VmRSS.
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) {
            break;
        }
    }
    std::fclose(status);
    return kb;
}
