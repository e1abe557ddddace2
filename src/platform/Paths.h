#pragma once
// Where the program, its shipped data and each user's files live (XDG base directories).
// Every folder returned ends with '/'.

#include <cstddef>
#include <string>
#include <string_view>

// The device name made safe as one path component: '/' and NUL become '_', a name that would
// be empty, "." or ".." becomes underscores, so it can never leave its parent folder, and a
// name longer than kMaxFileNameBytes is cut (between two characters) so that it still fits
// the system's file name limit with the suffixes added to it.
inline constexpr std::size_t kMaxFileNameBytes = 240;
std::string SafeFileName(std::string_view deviceName);

// `path` with `extension` (".xml") added when its file name has no extension at all; a file
// dialog may hand back a name typed without one.
std::string WithExtensionIfNone(const std::string& path, std::string_view extension);

// Full path of the running executable (from /proc/self/exe); empty when it cannot be read.
std::string ExePath();
// Folder of the running executable; "./" when it cannot be read.
std::string ExeDir();

// Folder holding config.xml, device/, language/ and skins/: $MOUSECFG_DATA_DIR when set,
// else ExeDir when it holds config.xml, else ExeDir + "../share/mousecfg/" (installed layout).
std::string DataDir();

// $XDG_CONFIG_HOME, default ~/.config.
std::string ConfigHome();
// $XDG_DATA_HOME, default ~/.local/share.
std::string DataHome();
// $XDG_RUNTIME_DIR; empty when it is not set.
std::string RuntimeDir();

// DataHome + "<device name> Files/".
std::string UserDataDir(std::string_view deviceName);
// UserDataDir + "db/": the per-model databases.
std::string DatabaseDir(std::string_view deviceName);
// UserDataDir + "temp/": downloads.
std::string TempDir(std::string_view deviceName);
// UserDataDir + "simulated/": what --simulate uses in place of UserDataDir (its own db/ and
// temp/, and the simulated mouse's state file), so trying the simulated mouse never touches a
// real mouse's profiles.
std::string SimulationDataDir(std::string_view deviceName);

// DataDir + "skins/" + theme + "/" (no second separator when the theme already ends with one).
std::string SkinDir(std::string_view theme);
