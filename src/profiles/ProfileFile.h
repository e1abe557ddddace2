#pragma once
// Profile files: one profile's key assignments, lighting, DPI stages and performance values as
// XML, written in a fixed element order and read back with the forward lookup of our XML files.

#include <string>

class ConfigStore;
class DeviceMainDef;
class ProfileView;

// Largest profile file that is read.
inline constexpr std::size_t kMaxProfileFileBytes = 4u << 20;

// Applies the file to the current profile: renames it to the file name without its last four
// characters, replaces its key rows, updates its lighting rows (when the model has lighting), DPI
// stages and performance values, then shows the name. The file is read completely first: a
// file that cannot be read, is not well-formed or whose root is not "profile" changes nothing
// (false). The caller queues the write of everything to the mouse after a true result.
bool ImportProfileFile(const std::string& path, ConfigStore& store, DeviceMainDef& state,
                       bool hasLighting, ProfileView& view);

// Writes the key rows of `profileId` and the lighting, DPI and performance values of the current
// profile, named with the current profile's shown name. False (and no file) when it cannot be
// saved.
bool ExportProfileFile(const std::string& path, int profileId, ConfigStore& store,
                       const DeviceMainDef& state, bool hasLighting);
