#pragma once
// Diagnostic hook: a level and a printf-style text. Silent unless a sink is installed
// (the programs install one for --verbose).

#include <functional>
#include <string>

using DebugLogSink = std::function<void(int level, const std::string& text)>;

// Installs the sink (an empty function makes the log silent again). Thread-safe.
void SetDebugLogSink(DebugLogSink sink);

void DebugLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
