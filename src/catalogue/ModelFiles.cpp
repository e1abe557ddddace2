/*
 * Reads model files from folders and merges them into an AppConfig that already holds the shipped
 * models. ReadModelFile turns one file into a ModelFile whose problem text is empty when it passed
 * the checks; AddModelFiles then has it replace a model of the same definition name, join the list
 * as a new one, or swap just the definition of a known model. A refused file does not stop the
 * load: it is recorded with its reason, and LogSkippedModelFiles prints that list later. Folder
 * order and name order matter, because files are checked against what earlier ones added.
 */
#include "catalogue/ModelFiles.h"

#include "catalogue/CatalogueXml.h"
#include "catalogue/XmlCursor.h"
#include "platform/DebugLog.h"
#include "platform/FileRead.h"
#include "platform/Paths.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <set>

namespace {

constexpr const char* kSystemModelFolder = "/etc/mousecfg/devices/";
constexpr const char* kUserModelFolder = "mousecfg/devices/";
constexpr const char* kModelFileExtension = ".xml";
constexpr const char* kModelElement = "model";
constexpr std::size_t kMaxModelFileBytes = 256u * 1024u;
// This and the number limits below are also spelled out in the error messages ("1 to 64
// characters", "a number from 0 to 20"), so a changed value needs its message changed too.
constexpr std::size_t kMaxNameLength = 64;
// Counted per folder, so two folders can bring up to 512 files together.
constexpr std::size_t kMaxModelFiles = 256;
constexpr int kMaxDeviceType = 65535;
constexpr int kButtonSlots = 21; // key codes a button table can hold
constexpr int kMinStageDpi = 50;
constexpr int kMaxStageDpi = 32000;
constexpr int kDeviceTypeUnidentified = 101;
constexpr int kLogLevel = 1;

// A definition name becomes the name of a database file: letters, digits, '_', '-', '.', not
// starting with a dot.
bool IsDefinitionName(const std::string& name) {
    // Refusing a leading dot also rules out "." and "..", and the character list below has no path
    // separator.
    if (name.empty() || name.size() > kMaxNameLength || name[0] == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

// A picture is named inside its folder; it never leads out of it.
bool IsPlainPictureName(const std::string& name) {
    // An empty name passes, so a missing picture attribute is not an error.
    return name.size() <= kMaxNameLength && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != "." && name != "..";
}

// The whole text as a number in the base, nothing else around it; -1 when it is not one.
long StrictNumber(std::string text, int base) {
    // The prefix is dropped in base 16 only: "0x1A2B" is read as 1A2B and gives 6699. In base 10
    // the 'x' makes the text invalid, and "0x" alone leaves nothing and gives -1.
    if (base == 16 && (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)) {
        text = text.substr(2);
    }
    // The limit is checked after the prefix is removed and bounds the value before the loop
    // multiplies. Leading zeros count, so nine digits are refused even if their value is small.
    if (text.empty() || text.size() > 8) {
        return -1;
    }
    long value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        // Signs and spaces end here too, so a negative result can only be the failure value and
        // callers catch it with their lower bound.
        if (digit < 0) {
            return -1;
        }
        value = value * base + digit;
    }
    return value;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

bool IsPrintableAscii(const std::string& text) {
    // Bytes of 0x80 and above fail whether char is signed or not: as negative numbers they are
    // below 0x20, as positive ones above 0x7E.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The pugixml error with its line number.
std::string XmlProblem(const std::string& text, const pugi::xml_parse_result& result) {
    const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0));
    const long line = 1 + std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n');
    return "not well-formed XML (line " + std::to_string(line) + ": " + result.description() + ")";
}

// Reads <model> and its <mode> children (the cursor stands on <model>); empty text on success.
std::string ReadEntry(XmlCursor& xml, const std::string& skinDir, ModelFile& file) {
    // Fields are filled in while the checks run, so a file that fails can be left half filled.
    // AddModelFiles looks at the problem text before it uses the entry.
    DeviceModel& model = file.model;
    model.name = xml.Attrib(xmlname::kMouseName);
    if (model.name.empty() || model.name.size() > kMaxNameLength) {
        return "<model> needs a name of 1 to 64 characters";
    }
    const long type = StrictNumber(xml.Attrib(xmlname::kDeviceType), 10);
    if (type < 1 || type > kMaxDeviceType || type == kDeviceTypeUnidentified) {
        return "<model> device_type " + Quoted(xml.Attrib(xmlname::kDeviceType)) +
               " is not a number from 1 to 65535 other than 101";
    }
    model.deviceType = static_cast<int>(type);
    const std::string image = xml.Attrib(xmlname::kImage);
    if (!IsPlainPictureName(image)) {
        return "<model> image " + Quoted(image) + " must be a file name without a folder";
    }
    model.imagePath = skinDir + "device/" + image;

    xml.IntoElem();
    while (xml.FindElem(xmlname::kMode)) {
        ConnectionMode mode;
        const std::string value = xml.Attrib(xmlname::kValue);
        // Compared as text, so "01" and an empty value are refused as well.
        if (value != "0" && value != "1") {
            return "<mode> value " + Quoted(value) + " must be 0 (cable) or 1 (receiver)";
        }
        mode.mode = value == "0" ? 0 : 1;
        const long vid = StrictNumber(xml.Attrib(xmlname::kVid), 16);
        const long pid = StrictNumber(xml.Attrib(xmlname::kPid), 16);
        // The lower bound of 1 rejects zero and also the -1 that StrictNumber returns for
        // malformed text.
        if (vid < 1 || vid > 0xFFFF || pid < 1 || pid > 0xFFFF) {
            return "<mode> vid " + Quoted(xml.Attrib(xmlname::kVid)) + " and pid " +
                   Quoted(xml.Attrib(xmlname::kPid)) + " must be hexadecimal numbers from 1 to FFFF";
        }
        mode.vid = static_cast<int>(vid);
        mode.pid = static_cast<int>(pid);
        mode.deviceId = xml.Attrib(xmlname::kDevId);
        if (mode.deviceId.size() != 4 || !IsPrintableAscii(mode.deviceId)) {
            return "<mode> dev_id " + Quoted(mode.deviceId) +
                   " must be the four characters the mouse reports (mousectl probe shows them)";
        }
        mode.description = xml.Attrib(xmlname::kModeDesc);
        mode.hidInterface = xml.Attrib(xmlname::kHidInterface);
        // The mode's model is still empty here, because the entry is not complete until
        // ReadModelFile returns; Replace fills it in.
        file.modes.push_back(std::move(mode));
    }
    // Returns to the level of <model>, which ProblemOf then rewinds. The early returns above can
    // leave the cursor deeper because ProblemOf stops at the first problem.
    xml.OutOfElem();
    if (file.modes.empty()) {
        return "<model> has no <mode> element (its vid, pid and dev_id)";
    }
    return {};
}

// The parts of the definition a model cannot work without, and values that would reach the
// mouse out of range. The cursor stands inside <mouse>, rewound; elements are looked up forward,
// as the definition reader looks them up.
std::string CheckDefinition(XmlCursor& xml) {
    // A missing <image_file> is accepted. When it is present the cursor moves onto it, so
    // <mouse_key> has to come later in the file to be found.
    if (xml.FindElem(xmlname::kImageFile) && !IsPlainPictureName(xml.Attrib(xmlname::kMouseImage))) {
        return "<image_file> mouse_img must be a file name without a folder";
    }
    if (!xml.FindElem(xmlname::kMouseKeys)) {
        return "no <mouse_key> element (the buttons) after <image_file>, <menu>, <custom> and "
               "<firmware>";
    }
    xml.IntoElem();
    std::set<int> codes;
    while (xml.FindElem(xmlname::kKey)) {
        const long code = StrictNumber(xml.Attrib(xmlname::kKeyValue), 10);
        if (code < 0 || code >= kButtonSlots) {
            return "<key> key_value " + Quoted(xml.Attrib(xmlname::kKeyValue)) +
                   " must be a number from 0 to 20";
        }
        // insert reports false for a code already in the set. The number is compared, not its
        // text, so "3" and "03" count as the same key.
        if (!codes.insert(static_cast<int>(code)).second) {
            return "<key> key_value " + std::to_string(code) + " appears twice";
        }
    }
    xml.OutOfElem();
    if (codes.empty()) {
        return "<mouse_key> has no <key> element";
    }
    if (!xml.FindElem(xmlname::kMouseInfo)) {
        return "no <mouse_info> element (the factory defaults) after <mouse_key>";
    }
    xml.IntoElem();
    if (!xml.FindElem(xmlname::kDpiInfo)) {
        return "no <dpi_info> element in <mouse_info>";
    }
    // Malformed text arrives as -1 and fails the lower bound.
    const long count = StrictNumber(xml.Attrib(xmlname::kDpiCount), 10);
    if (count < 1 || count > xmlname::kDpiStages) {
        return "<dpi_info> dpi_count " + Quoted(xml.Attrib(xmlname::kDpiCount)) +
               " must be a number from 1 to 6";
    }
    xml.IntoElem();
    // A missing stage is accepted whatever dpi_count says, as RestoreDpiStages skips it too. A
    // stage that is found is checked even beyond the count: with dpi_count 4, a fifth stage of 40
    // DPI still refuses the file.
    for (const char* stage : xmlname::kDpiStage) {
        if (xml.FindElem(stage)) {
            const long dpi = StrictNumber(xml.Attrib(xmlname::kValue), 10);
            if (dpi < kMinStageDpi || dpi > kMaxStageDpi) {
                return "<" + std::string(stage) + "> value " + Quoted(xml.Attrib(xmlname::kValue)) +
                       " must be a DPI from 50 to 32000";
            }
        }
    }
    // Two levels were entered, <mouse_info> and <dpi_info>, so two are left and the cursor is back
    // inside <mouse>.
    xml.OutOfElem();
    xml.OutOfElem();
    return {};
}

std::string ProblemOf(const std::string& path, const std::string& skinDir, ModelFile& file) {
    // Checked before the file is opened, so a bad name is reported without reading anything.
    if (!IsDefinitionName(file.definitionName)) {
        return "the file name must be letters, digits, '_', '-' or '.' (up to 64) and end in .xml";
    }
    std::string text;
    const FileRead read = ReadBoundedFile(path, kMaxModelFileBytes, text);
    if (read != FileRead::kDone) {
        return DescribeFileRead(read, kMaxModelFileBytes);
    }
    // This parse supplies the error text and its position; the document itself is not used
    // further. The checks below walk the same text with XmlCursor, so both see identical content
    // even if the file changes meanwhile.
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        return XmlProblem(text, parsed);
    }
    XmlCursor xml;
    xml.LoadText(text);
    if (!xml.FindElem(xmlname::kDefinitionRoot)) {
        return "the root element is not <mouse>";
    }
    xml.IntoElem();
    if (xml.FindElem(kModelElement)) {
        // Set before the entry is checked. Without <model> it stays false, and AddModelFiles
        // treats the file as a definition for a model it already knows.
        file.hasEntry = true;
        if (std::string problem = ReadEntry(xml, skinDir, file); !problem.empty()) {
            return problem;
        }
    }
    // The search for <model> moved the cursor forward; without the rewind, elements placed before
    // <model> would not be found.
    xml.RewindLevel();
    return CheckDefinition(xml);
}

std::vector<std::string> ModelFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened, such as one that does not exist, counts as empty and is not
    // reported.
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        // Copied at once, because the next readdir call may overwrite the entry.
        const std::string name = entry->d_name;
        const std::size_t extension = std::string(kModelFileExtension).size();
        // The length test leaves out a file called just ".xml", the dot test hidden files. The
        // extension is matched by case, so "m1.XML" is not picked up.
        if (name.size() > extension && name[0] != '.' &&
            name.compare(name.size() - extension, extension, kModelFileExtension) == 0) {
            names.push_back(name);
        }
    }
    closedir(dir);
    // readdir gives no fixed order. Sorting makes it repeatable which file wins a conflict and
    // which ones fall beyond the limit.
    std::sort(names.begin(), names.end());
    return names;
}

// Another model than `self` that already claims the device type or one of the identities.
std::string ConflictOf(const AppConfig& config, const ModelFile& file) {
    for (const DeviceModel& other : config.models) {
        // The model of the same definition name is left out of both checks because Replace is
        // about to remove it: a file m1 may keep m1's own device type, but not that of m2.
        if (other.definitionName != file.definitionName &&
            other.deviceType == file.model.deviceType) {
            return "device_type " + std::to_string(file.model.deviceType) + " is already " +
                   other.name + "'s (" + other.definitionName + ")";
        }
    }
    for (const ConnectionMode& mine : file.modes) {
        for (const ConnectionMode& other : config.modes) {
            // The three values together form the identity. Two models may share vid and pid as
            // long as their dev_id differs.
            if (other.model.definitionName != file.definitionName && other.vid == mine.vid &&
                other.pid == mine.pid && other.deviceId == mine.deviceId) {
                char ids[16];
                std::snprintf(ids, sizeof ids, "%04x:%04x", mine.vid, mine.pid);
                return std::string("the mouse ") + ids + " with dev_id " + mine.deviceId +
                       " is already " + other.model.name + " (" + other.model.definitionName + ")";
            }
        }
    }
    return {};
}

// Puts the file's entry in place of the model of the same definition name, or at the end.
void Replace(AppConfig& config, const ModelFile& file) {
    // A known model is overwritten in its old position. Position matters to code that takes the
    // first match, such as LoadDeviceDefinition.
    auto model = std::find_if(config.models.begin(), config.models.end(), [&](const DeviceModel& m) {
        return m.definitionName == file.definitionName;
    });
    if (model == config.models.end()) {
        config.models.push_back(file.model);
    } else {
        *model = file.model;
    }
    auto first = std::find_if(config.modes.begin(), config.modes.end(), [&](const ConnectionMode& m) {
        return m.model.definitionName == file.definitionName;
    });
    // Kept as an index because the erase invalidates iterators. Nothing before it is erased, so it
    // still marks the right place: for modes A B B C and a file for B it is 1, A C remains, and
    // the new modes go between them. Without old modes it equals the size and the new ones are
    // appended.
    const std::ptrdiff_t at = first - config.modes.begin();
    std::erase_if(config.modes, [&](const ConnectionMode& m) {
        return m.model.definitionName == file.definitionName;
    });
    std::vector<ConnectionMode> modes = file.modes;
    // Done on a copy, as the file is const. The modes get the finished model, with the path and
    // source that ReadModelFile sets last.
    for (ConnectionMode& mode : modes) {
        mode.model = file.model;
    }
    config.modes.insert(config.modes.begin() + std::min<std::ptrdiff_t>(at, config.modes.size()),
                        modes.begin(), modes.end());
}

void Skip(AppConfig& config, const std::string& path, const std::string& reason) {
    config.skippedModelFiles.push_back({path, reason});
}

} // namespace

std::vector<ModelFolder> DefaultModelFolders() {
    // The user folder comes second, so a user's file replaces a system file of the same name.
    return {{kSystemModelFolder, ModelSource::kSystem},
            {DataHome() + kUserModelFolder, ModelSource::kUser}};
}

ModelFile ReadModelFile(const std::string& path, const std::string& skinDir, ModelSource source) {
    ModelFile file;
    file.path = path;
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t extension = std::string(kModelFileExtension).size();
    // "m1.xml" gives "m1". A name of four characters or fewer gives an empty one, which
    // IsDefinitionName refuses.
    file.definitionName = name.size() > extension ? name.substr(0, name.size() - extension) : "";
    file.problem = ProblemOf(path, skinDir, file);
    // Set after the checks and also when they failed.
    file.model.definitionName = file.definitionName;
    file.model.definitionFile = path;
    file.model.source = source;
    return file;
}

void AddModelFiles(AppConfig& config, const std::vector<ModelFolder>& folders,
                   const std::string& skinDir) {
    for (const ModelFolder& modelFolder : folders) {
        const ModelSource source = modelFolder.source;
        std::string folder = modelFolder.path;
        if (!folder.empty() && folder.back() != '/') {
            folder += '/';
        }
        const std::vector<std::string> names = ModelFilesIn(folder);
        for (std::size_t n = 0; n < names.size(); ++n) {
            const std::string path = folder + names[n];
            // Files past the limit are listed as skipped but not read; index 256 is the 257th name
            // in sorted order.
            if (n >= kMaxModelFiles) {
                Skip(config, path, "more than 256 model files in the folder");
                continue;
            }
            ModelFile file = ReadModelFile(path, skinDir, source);
            const auto known = std::find_if(config.models.begin(), config.models.end(),
                                            [&](const DeviceModel& m) {
                                                return m.definitionName == file.definitionName;
                                            });
            if (file.problem.empty() && !file.hasEntry) {
                if (known == config.models.end()) {
                    file.problem = "no <model> element (name, device_type, image and the <mode> "
                                   "identities), and no model of this name to take them from";
                } else {
                    // A definition only: the catalogue's entry and identities stay.
                    known->definitionFile = path;
                    known->source = source;
                    // The modes hold copies of the model, so the new path and source must be
                    // carried over to them as well.
                    for (ConnectionMode& mode : config.modes) {
                        if (mode.model.definitionName == file.definitionName) {
                            mode.model = *known;
                        }
                    }
                    continue;
                }
            }
            if (file.problem.empty()) {
                // The config already contains the files accepted so far. If two new files claim
                // one device type, the earlier folder wins, and within a folder the earlier name.
                file.problem = ConflictOf(config, file);
            }
            if (!file.problem.empty()) {
                Skip(config, path, file.problem);
                continue;
            }
            Replace(config, file);
        }
    }
}

// Kept apart from the load, which just collects the reasons, so the caller decides when they are
// logged.
void LogSkippedModelFiles(const AppConfig& config) {
    for (const SkippedModelFile& skipped : config.skippedModelFiles) {
        DebugLog(kLogLevel, "model file skipped: %s: %s", skipped.file.c_str(),
                 skipped.reason.c_str());
    }
}
