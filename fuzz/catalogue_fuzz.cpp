// config.xml and device definition reading on arbitrary bytes. The first byte chooses the file:
// even, the rest is config.xml (read by the catalogue and by the start-up reader, then every
// model's definition is loaded from a small well-formed file); odd, the rest is the definition of
// the one model of a fixed config.xml. Nothing crashes, and the catalogue never reads a
// definition or opens a database outside the data and user folders.

#include "FuzzSupport.h"

#include "catalogue/CatalogueView.h"
#include "catalogue/DeviceCatalogue.h"
#include "catalogue/StartupConfig.h"
#include "store/ConfigStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kFixedConfig = R"(<config>
  <device>
    <mouse name="M" device_type="5" device_attr="m" image="m.png">
      <mode value="0" desc="cable" vid="0x1209" pid="0x0001" dev_id="MM01" hid_interface="MI_02"/>
    </mouse>
  </device>
  <software version="1.0" caption="Mouse"/>
</config>)";

constexpr std::string_view kFixedDefinition = R"(<mouse>
  <image_file mouse_img="m.png"/>
  <menu light="1"/>
  <mouse_key>
    <key name="190" key_value="0" direction="0" rect="1#2#3" func_desc="106" dashed="0" func_type="1" func_value="1"/>
  </mouse_key>
</mouse>)";

// Every path the catalogue may create below `root`: config and definitions under data/, the
// model databases under user/db/.
void CheckOnlyExpectedFiles(const std::filesystem::path& root) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            std::abort();
        }
        const std::string relative = std::filesystem::relative(it->path(), root).string();
        const bool expected = relative == "data" || relative == "user" || relative == "models" ||
                              relative == "models/added.xml" ||
                              relative.rfind("data/", 0) == 0 || relative == "user/db" ||
                              relative.rfind("user/db/", 0) == 0;
        if (!expected) {
            std::abort();
        }
    }
}

// An empty model database, made once: copied into place before a load it saves creating the
// schema for every input.
std::string MakeTemplate(const fuzz::TempFolder& folder) {
    ConfigStore store;
    if (!store.OpenStore(folder.Dir() + "template/", "model")) {
        std::abort();
    }
    const std::string path = store.Path();
    store.CloseStore();
    return path;
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && name.size() < 64 && name.find_first_of("/\\") == std::string::npos &&
           name != "." && name != "..";
}

void LoadEveryDefinition(DeviceCatalogue& catalogue, const std::string& dataDir,
                         const std::string& userDir, const std::string& templatePath,
                         bool writeDefinitions) {
    const AppConfig config = catalogue.Config();
    std::set<int> types;
    for (const DeviceModel& model : config.models) {
        if (types.size() >= 4) {
            break;
        }
        if (!types.insert(model.deviceType).second) {
            continue;
        }
        const std::string& name = model.definitionName;
        if (IsPlainName(name)) {
            if (writeDefinitions) {
                fuzz::WriteFile(dataDir + "device/" + name + ".xml", kFixedDefinition);
            }
            std::error_code ignored;
            std::filesystem::create_directories(userDir + "db", ignored);
            std::filesystem::copy_file(templatePath, userDir + "db/" + name + "_data1.db",
                                       std::filesystem::copy_options::skip_existing, ignored);
        }
        ConfigStore store;
        CatalogueView view;
        catalogue.LoadDeviceDefinition(model.deviceType, store, userDir, &view);
        (void)catalogue.Definition();
        (void)catalogue.DefinitionFilePath();
        store.CloseStore();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::TempFolder folder("catalogue-fuzz-");
    static fuzz::TempFolder templateFolder("catalogue-fuzz-template-");
    static const std::string templatePath = MakeTemplate(templateFolder);
    if (size == 0) {
        return 0;
    }
    folder.Empty();
    const std::string dataDir = folder.Dir() + "data/";
    const std::string userDir = folder.Dir() + "user/";
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool fuzzConfig = (data[0] & 1) == 0;

    fuzz::WriteFile(dataDir + "config.xml", fuzzConfig ? bytes : kFixedConfig);
    if (!fuzzConfig) {
        // The same bytes as a shipped definition and as a user's model file.
        fuzz::WriteFile(dataDir + "device/m.xml", bytes);
        fuzz::WriteFile(folder.Dir() + "models/added.xml", bytes);
    }

    DeviceCatalogue catalogue;
    catalogue.SetModelFolders({{folder.Dir() + "models/", ModelSource::kUser}});
    CatalogueView view;
    catalogue.LoadAppConfig(dataDir, folder.Dir() + "skin/", &view);
    LoadEveryDefinition(catalogue, dataDir, userDir, templatePath, fuzzConfig);
    if (fuzzConfig) {
        (void)ReadStartupConfig(dataDir + "config.xml");
    }
    CheckOnlyExpectedFiles(folder.Path());
    return 0;
}
