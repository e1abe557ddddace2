#include "update/plugin/PluginLog.h"

#include "platform/DebugLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

std::atomic<updateplugin::LogFunction> hostLog{nullptr};

} // namespace

void SetPluginLog(updateplugin::LogFunction log) {
    hostLog.store(log);
}

// The plug-in's own DebugLog: formats here, writes through the program's log.
void DebugLog(int level, const char* format, ...) {
    const updateplugin::LogFunction log = hostLog.load();
    if (log == nullptr) {
        return;
    }
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log(level, text);
}
