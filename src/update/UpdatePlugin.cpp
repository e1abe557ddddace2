#include "update/UpdatePlugin.h"

#include "platform/DebugLog.h"
#include "platform/Paths.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace updateplugin {
namespace {

void ForwardLog(int level, const char* text) {
    DebugLog(level, "%s", text);
}

#ifndef MOUSECFG_PLUGIN_RELATIVE_DIR
#define MOUSECFG_PLUGIN_RELATIVE_DIR "../lib/mousecfg/"
#endif

const Api* Open() {
    void* handle = nullptr;
    std::string path;
    for (const std::string& candidate : PluginPaths()) {
        // RTLD_LOCAL: the plug-in's libraries stay out of the program's symbol lookups.
        handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            path = candidate;
            break;
        }
        const char* why = dlerror();
        DebugLog(1, "update plug-in not loaded: %s", why != nullptr ? why : candidate.c_str());
    }
    if (handle == nullptr) {
        return nullptr;
    }
    using Entry = const Api* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kEntryPoint));
    const Api* api = entry != nullptr ? entry() : nullptr;
    if (api == nullptr || api->version != kApiVersion) {
        DebugLog(1, "update plug-in %s is of another version", path.c_str());
        dlclose(handle);
        return nullptr;
    }
    api->setLog(&ForwardLog);
    return api; // kept open for the rest of the process
}

} // namespace

std::vector<std::string> PluginPaths() {
    if (const char* dir = std::getenv("MOUSECFG_PLUGIN_DIR"); dir != nullptr && *dir != '\0') {
        std::string folder = dir;
        if (folder.back() != '/') {
            folder += '/';
        }
        return {folder + kFileName};
    }
    std::vector<std::string> paths{ExeDir() + MOUSECFG_PLUGIN_RELATIVE_DIR + kFileName};
    const std::string buildTree = ExeDir() + kBuildTreeFolder + kFileName;
    if (buildTree != paths.front()) {
        paths.push_back(buildTree);
    }
    return paths;
}

const Api* Plugin() {
    static std::once_flag once;
    static const Api* api = nullptr;
    std::call_once(once, [] { api = Open(); });
    return api;
}

} // namespace updateplugin
