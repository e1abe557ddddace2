#pragma once
// The transfers, unpacking and signature checks of the update steps live in a plug-in of our
// own, opened the first time an update step needs one of them, so that neither program maps the
// HTTP, ZIP and signature libraries (and the thirty-odd libraries they pull in) at start.
//
// The plug-in is looked for in $MOUSECFG_PLUGIN_DIR when that is set, else relative to the
// program's folder: where `cmake --install` puts it, then "../lib/mousecfg/" (the build tree).
// Without it the update steps fail as a transfer without a connection would, and the debug log
// says why.

#include "update/ArchiveExtract.h"
#include "update/HttpClient.h"
#include "update/PackageSignature.h"

#include <string>
#include <vector>

namespace updateplugin {

// Raised whenever the table below changes; a plug-in of another version is not used.
inline constexpr int kApiVersion = 1;
inline constexpr const char* kEntryPoint = "mousecfg_update_plugin";
inline constexpr const char* kFileName = "libmousecfg-update.so";
// The build tree's place, relative to the program's folder.
inline constexpr const char* kBuildTreeFolder = "../lib/mousecfg/";

using LogFunction = void (*)(int level, const char* text);

// What the plug-in offers; the same functions as their declarations in the headers above.
struct Api {
    int version;
    void (*setLog)(LogFunction log);
    http::Outcome (*fetchText)(const std::string& url, std::string& text,
                               const http::Limits& limits);
    http::Outcome (*downloadFile)(const std::string& url, const std::string& path,
                                  const http::ProgressCallback& progress,
                                  const http::Limits& limits);
    bool (*isSafeEntryName)(const std::string& name);
    bool (*extractArchive)(const std::string& archivePath, const std::string& folder,
                           const ExtractLimits& limits);
    SignatureResult (*verifyFileSignature)(const std::string& filePath,
                                           const std::string& signatureText,
                                           const std::string& publicKey);
};

// The plug-in's table, opened on first use (once per process, from any thread); nullptr when it
// cannot be found, opened or is of another version.
const Api* Plugin();

// Where Plugin() looks for the file, in order.
std::vector<std::string> PluginPaths();

} // namespace updateplugin

// The entry point the plug-in exports (C linkage, so dlsym finds it by this name).
extern "C" const updateplugin::Api* mousecfg_update_plugin();
