// Profile file import on arbitrary bytes into a fresh store (copied from a template made once):
// nothing crashes, no profile is added or removed, and a file that imports is exported again
// and that export imports to the same key rows; what was imported is then written to a mouse
// that accepts every command, as after an import in the program.

#include "FuzzSupport.h"

#include "device/ButtonCommands.h"
#include "device/DeviceContext.h"
#include "device/DeviceView.h"
#include "device/HidBackend.h"
#include "device/HidDeviceManager.h"
#include "device/LightingCommands.h"
#include "device/PerformanceCommands.h"
#include "i18n/LanguageText.h"
#include "catalogue/LightingModes.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileFileLimits.h"
#include "profiles/Profiles.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kModel = "M1";

constexpr const char* kDefinition = R"(<mouse>
  <menu light="1"/>
  <mouse_info>
    <dpi_info default_dpi="2" dpi_count="4">
      <dpi_1 value="400" color="#FF0000"/>
      <dpi_2 value="800" color="#00FF00"/>
      <dpi_3 value="1600" color="#0000FF"/>
      <dpi_4 value="3200" color="#FF8000"/>
    </dpi_info>
    <report_rate default_value="8"/>
  </mouse_info>
</mouse>)";

// One command interface whose every read echoes the last command with status 0.
class AcceptingBackend : public HidBackend {
public:
    std::vector<HidInterfaceInfo> Enumerate() override {
        HidInterfaceInfo info;
        info.vendorId = 0x1209;
        info.productId = 0x0001;
        info.usagePage = HidUsage::kGenericPage;
        info.usage = HidUsage::kGenericUsage;
        info.path = "mouse";
        return {info};
    }
    HidHandle Open(const std::string& /*path*/) override { return 1; }
    int Write(HidHandle /*handle*/, const uint8_t* data, std::size_t length) override {
        if (length == 0 || length > kHidReportSize) {
            std::abort();
        }
        command_ = data[Frame::kCommand];
        return static_cast<int>(length);
    }
    int Read(HidHandle /*handle*/, uint8_t* data, std::size_t length, int /*timeoutMs*/) override {
        std::memset(data, 0, length);
        data[Frame::kReplyCommand] = command_;
        return static_cast<int>(length);
    }
    void Close(HidHandle /*handle*/) override {}

private:
    uint8_t command_ = 0;
};

void WriteToMouse(ConfigStore& store, DeviceMainDef& state, bool hasLighting) {
    AcceptingBackend backend;
    HidDeviceManager hid(backend);
    hid.SetSleep([](int) {});
    hid.AddMode({0x1209, 0x0001, "", 7, kModeCable, ""});
    hid.Scan();
    hid.SetOpened(true);
    hid.SetSelectedDeviceType(kDeviceTypeUnidentified);
    DeviceView view;
    DeviceContext context{hid, store, state, view, hasLighting};
    WriteReportRate(context);
    WriteDpiStages(context);
    WriteDpiColours(context);
    WriteAdvanced(context);
    WritePower(context);
    if (hasLighting) {
        WriteLightingMode(context);
    }
    WriteButtonTable(context);
}

struct Keys {
    std::vector<KeyMacroRecord> rows;
    bool operator==(const Keys& other) const {
        if (rows.size() != other.rows.size()) {
            return false;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const KeyMacroRecord& a = rows[i];
            const KeyMacroRecord& b = other.rows[i];
            if (a.key_code != b.key_code || a.macro_type != b.macro_type ||
                a.macro_value != b.macro_value || a.macro_value2 != b.macro_value2 ||
                a.macro_value3 != b.macro_value3 || a.macro_desc != b.macro_desc) {
                return false;
            }
        }
        return true;
    }
};

Keys KeysOf(ConfigStore& store, int profile) {
    Keys keys;
    store.ListKeys(profile, keys.rows);
    return keys;
}

// Makes "<dir>template.db": four profiles with factory defaults and three lighting rows each.
std::string MakeTemplate(const fuzz::TempFolder& folder) {
    const std::string dir = folder.Dir();
    fuzz::WriteFile(dir + "language/1033.lan", "[LAN]\r\n61=Profile\r\n");
    fuzz::WriteFile(dir + "device/M1.xml", kDefinition);
    SetLanguageFolder(dir + "language/");
    SetCurrentLanguageId(1033);

    ConfigStore store;
    DeviceMainDef state;
    ProfileView view;
    if (!store.OpenStore(dir + "template/", kModel)) {
        std::abort();
    }
    EnsureProfiles(store, state, dir + "device/M1.xml", view);
    std::vector<ProfileRecord> profiles;
    store.ListProfiles(profiles);
    for (const ProfileRecord& profile : profiles) {
        for (int mode = 1; mode <= 3; ++mode) {
            LightRecord light;
            light.profile = profile.profile;
            light.mode = mode;
            light.name = "light " + std::to_string(mode);
            store.AddLight(light);
        }
    }
    const std::string path = store.Path();
    store.CloseStore();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::TempFolder folder("profile-fuzz-");
    static const std::string templatePath = MakeTemplate(folder);
    const std::string dir = folder.Dir();
    const std::string storeDir = dir + "store/";

    std::error_code ignored;
    std::filesystem::remove_all(storeDir, ignored);
    std::filesystem::create_directories(storeDir + "db", ignored);
    std::filesystem::copy_file(templatePath, storeDir + "db/" + kModel + "_data1.db", ignored);

    ConfigStore store;
    DeviceMainDef state;
    ProfileView view;
    if (!store.OpenStore(storeDir, kModel)) {
        std::abort();
    }
    state.currentProfile = 2;
    std::vector<ProfileRecord> before;
    store.ListProfiles(before);

    const bool hasLighting = size > 0 && (data[0] & 1) != 0;
    const std::string file = dir + "fuzzed.xml";
    fuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    // A model with sixteen buttons and every effect: files naming others are cut to these.
    ProfileFileLimits limits;
    limits.sensor = state.sensorId;
    for (int code = 1; code <= 16; ++code) {
        limits.buttons.push_back(code);
    }
    for (const LightingModeInfo& mode : kLightingModes) {
        limits.lightModes.push_back(mode.mode);
    }
    std::vector<std::string> changes;
    const bool imported = ImportProfileFile(file, store, state, hasLighting, view, limits,
                                            changes) == ProfileImport::kDone;

    std::vector<ProfileRecord> after;
    store.ListProfiles(after);
    if (after.size() != before.size()) {
        std::abort();
    }
    if (imported) {
        WriteToMouse(store, state, hasLighting);
        const Keys keys = KeysOf(store, 2);
        const std::string exported = dir + "exported.xml";
        if (!ExportProfileFile(exported, 2, store, state, hasLighting) ||
            ImportProfileFile(exported, store, state, hasLighting, view, limits, changes) !=
                ProfileImport::kDone ||
            !(KeysOf(store, 2) == keys)) {
            std::abort();
        }
    }
    store.CloseStore();
    return 0;
}
