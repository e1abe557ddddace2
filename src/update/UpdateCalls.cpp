// The transfer, unpacking and signature functions as the update steps call them: each opens the
// update plug-in on first use and hands the call to it.

#include "update/UpdatePlugin.h"

namespace {

constexpr const char* kNoPlugin = "the update plug-in is missing";

http::Outcome NoPlugin() {
    http::Outcome outcome;
    outcome.result = http::kNoHandle;
    outcome.failure = http::Failure::kNoConnection;
    outcome.reason = kNoPlugin;
    return outcome;
}

} // namespace

namespace http {

Outcome FetchText(const std::string& url, std::string& text, const Limits& limits) {
    text.clear();
    const updateplugin::Api* plugin = updateplugin::Plugin();
    return plugin != nullptr ? plugin->fetchText(url, text, limits) : NoPlugin();
}

Outcome DownloadFile(const std::string& url, const std::string& path,
                     const ProgressCallback& progress, const Limits& limits) {
    const updateplugin::Api* plugin = updateplugin::Plugin();
    return plugin != nullptr ? plugin->downloadFile(url, path, progress, limits) : NoPlugin();
}

} // namespace http

bool IsSafeEntryName(const std::string& name) {
    const updateplugin::Api* plugin = updateplugin::Plugin();
    return plugin != nullptr && plugin->isSafeEntryName(name);
}

bool ExtractArchive(const std::string& archivePath, const std::string& folder,
                    const ExtractLimits& limits) {
    const updateplugin::Api* plugin = updateplugin::Plugin();
    return plugin != nullptr && plugin->extractArchive(archivePath, folder, limits);
}

SignatureResult VerifyFileSignature(const std::string& filePath, const std::string& signatureText,
                                    const std::string& publicKey) {
    const updateplugin::Api* plugin = updateplugin::Plugin();
    if (plugin == nullptr) {
        // Nothing can be verified: refused like a signature that does not match.
        return publicKey.find_first_not_of(" \t\r\n") == std::string::npos
                   ? SignatureResult::kNoKey
                   : SignatureResult::kInvalid;
    }
    return plugin->verifyFileSignature(filePath, signatureText, publicKey);
}
