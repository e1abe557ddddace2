/*
 * Gives the readers of both XML formats one set of names. They pass element names to FindElem and
 * attribute names to the Attrib calls of XmlCursor. An element's attributes and children are
 * listed after it, so the list also shows the nesting.
 */
#pragma once
// Element and attribute names of config.xml and of the device definition files. Elements of one
// level are read in the order in which they are listed here.

namespace xmlname {

inline constexpr const char* kValue = "value";
inline constexpr const char* kUrl = "url";

// config.xml
inline constexpr const char* kConfigRoot = "config";
inline constexpr const char* kLanguageInfo = "language.info";
inline constexpr const char* kDefaultLanguage = "default_lan";
inline constexpr const char* kLanguage = "lan";

// Holds the mouse elements, one per model; each of them holds its own mode elements.
inline constexpr const char* kDeviceList = "device";
inline constexpr const char* kMouse = "mouse";
inline constexpr const char* kMouseName = "name";
inline constexpr const char* kDeviceType = "device_type";
inline constexpr const char* kDeviceAttr = "device_attr";
inline constexpr const char* kImage = "image";
inline constexpr const char* kMode = "mode";
inline constexpr const char* kModeDesc = "desc";
// vid and pid are read with AttribHex, unlike value and device_type, which go through AttribInt.
inline constexpr const char* kVid = "vid";
inline constexpr const char* kPid = "pid";
inline constexpr const char* kDevId = "dev_id";
inline constexpr const char* kHidInterface = "hid_interface";

inline constexpr const char* kSoftware = "software";
inline constexpr const char* kCaption = "caption";
inline constexpr const char* kVersion = "version";
inline constexpr const char* kWebsite = "website";
inline constexpr const char* kFeedback = "feedback";
inline constexpr const char* kQa = "qa";
inline constexpr const char* kStore = "store";
inline constexpr const char* kUpgrade = "upgrade";
// An attribute of upgrade, read together with its url.
inline constexpr const char* kPublicKey = "public_key";
inline constexpr const char* kCopyright = "copyright";
inline constexpr const char* kCopyrightInfo = "info";

// device definition file (root "mouse")
inline constexpr const char* kDefinitionRoot = "mouse";
// The root's children are image_file, menu, custom, firmware, mouse_key and mouse_info, searched
// for in that order.
inline constexpr const char* kImageFile = "image_file";
inline constexpr const char* kMouseImage = "mouse_img";
inline constexpr const char* kMenu = "menu";
inline constexpr const char* kMenuLight = "light";
inline constexpr const char* kCustom = "custom";
// The five show_ flags are attributes of custom; without that element the flags in
// DeviceDefinition keep their values.
inline constexpr const char* kShowDpiTips = "show_dpitips";
inline constexpr const char* kShowSaveTips = "show_savetips";
inline constexpr const char* kShowLod = "show_lod";
inline constexpr const char* kShowSensor = "show_sensor";
inline constexpr const char* kShowRespondTime = "show_respondtime";
inline constexpr const char* kFirmware = "firmware";
inline constexpr const char* kMouseKeys = "mouse_key";
inline constexpr const char* kKey = "key";
// name and func_desc hold language text numbers, not words.
inline constexpr const char* kKeyName = "name";
inline constexpr const char* kKeyValue = "key_value";
inline constexpr const char* kDirection = "direction";
// Three decimal numbers parted by '#', in the order x1, x2, y.
inline constexpr const char* kRect = "rect";
inline constexpr const char* kFuncDesc = "func_desc";
inline constexpr const char* kDashed = "dashed";
// func_type and func_value become the macro type and value of the key's default record.
inline constexpr const char* kFuncType = "func_type";
inline constexpr const char* kFuncValue = "func_value";

inline constexpr const char* kMouseInfo = "mouse_info";
inline constexpr const char* kLightInfo = "light_info";
inline constexpr const char* kDefaultLight = "default_light";
// Read from each lighting entry inside light_info; the element names of those entries come from
// kLightingModes, not from this list.
inline constexpr const char* kEnable = "enable";
inline constexpr const char* kDpiInfo = "dpi_info";
inline constexpr const char* kDefaultDpi = "default_dpi";
inline constexpr const char* kDpiCount = "dpi_count";
inline constexpr const char* kColor = "color";
inline constexpr const char* kReportRate = "report_rate";
inline constexpr const char* kDefaultValue = "default_value";
inline constexpr const char* kSleepLight = "sleep_light";
inline constexpr const char* kMoveWakeup = "move_wakeup";
inline constexpr const char* kMoveCloseLight = "move_closelight";
inline constexpr const char* kLod = "lod";
inline constexpr const char* kButtonRespondTime = "button_respondtime";

// "dpi_1" .. "dpi_6" (stage is 1-based)
inline constexpr int kDpiStages = 6;
// Stage n is at index n - 1: "dpi_1" at 0 and "dpi_6" at 5, so a stage number must be lowered by
// one before it is used here.
inline constexpr const char* kDpiStage[kDpiStages] = {"dpi_1", "dpi_2", "dpi_3",
                                                      "dpi_4", "dpi_5", "dpi_6"};

} // namespace xmlname
