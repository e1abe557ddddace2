// The update plug-in's entry point: the table of its functions, which are the transfer,
// unpacking and signature code built into this library alone.

#include "update/UpdatePlugin.h"
#include "update/plugin/PluginLog.h"

namespace {

constexpr updateplugin::Api kApi{
    updateplugin::kApiVersion, &SetPluginLog,
    &http::FetchText,          &http::DownloadFile,
    &IsSafeEntryName,          &ExtractArchive,
    &VerifyFileSignature,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const updateplugin::Api*
mousecfg_update_plugin() {
    return &kApi;
}
