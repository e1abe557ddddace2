// Opening a model's store on arbitrary bytes in place of its database file (a damaged, cut-off
// or foreign file): nothing crashes; a file that is refused says why and is left byte for byte
// as it was; a file that is taken can be read throughout and written.

#include "FuzzSupport.h"

#include "store/ConfigStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kModel = "M1";

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every read the program makes of a store, over every profile and macro it lists.
void ReadEverything(ConfigStore& store) {
    std::vector<ProfileRecord> profiles;
    store.ListProfiles(profiles);
    store.GetActiveProfile();
    for (const ProfileRecord& profile : profiles) {
        std::string value;
        store.GetConfigValue(profile.profile, "dpi_index", value);
        std::string name;
        store.GetProfileName(profile.profile, name);
        std::vector<KeyMacroRecord> keys;
        store.ListKeys(profile.profile, keys);
        std::vector<LightRecord> lights;
        store.ListLights(profile.profile, lights);
        store.GetActiveLight(profile.profile);
    }
    std::vector<MacroRecord> macros;
    store.ListMacros(macros);
    for (const MacroRecord& macro : macros) {
        std::vector<MacroEventRecord> events;
        store.ListMacroEvents(macro.macro_id, events);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::TempFolder folder("store-fuzz-");
    folder.Empty();
    const std::string file = folder.Dir() + "db/" + kModel + "_data1.db";
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(file, input);

    ConfigStore store;
    if (!store.OpenStore(folder.Dir(), kModel)) {
        if (store.Status().problem == StoreProblem::kNone || store.Status().path != file ||
            Bytes(file) != input) {
            std::abort();
        }
        return 0;
    }
    ReadEverything(store);
    ProfileRecord added;
    added.name = "fuzz";
    store.AddProfile(added);
    store.SetConfigValue(1, "dpi_index", "2");
    ReadEverything(store);
    store.CloseStore();
    return 0;
}
