#pragma once
// Profile files: one profile's key assignments, lighting, DPI stages and performance values as
// XML, written in a fixed element order and read back with the forward lookup of our XML files.

#include "platform/AtomicFile.h"
#include "profiles/ProfileFileLimits.h"

#include <string>
#include <vector>

class ConfigStore;
class DeviceMainDef;
class ProfileView;

// Largest profile file that is read.
inline constexpr std::size_t kMaxProfileFileBytes = 4u << 20;

enum class ProfileImport {
    kDone,
    kNotAProfileFile, // cannot be read, is not well-formed, or its root is not "profile"
    kNameNotText,     // the file name (the profile's new name) is not valid UTF-8
    kNotStored,       // the store refused the writes (a full disk, a read-only file)
};

// Applies the file to profile `into` (0: the current profile): renames it to the file name without its last four
// characters, replaces its key rows, updates its lighting rows (when the model has lighting), DPI
// stages and performance values, then shows the name. The file is read completely first, its
// values held to `limits` (see LimitProfileFile; `changes` tells what that changed, one line
// each), and applied in one transaction: whatever fails changes nothing. The caller queues the
// write of everything to the mouse after kDone.
ProfileImport ImportProfileFile(const std::string& path, ConfigStore& store, DeviceMainDef& state,
                                bool hasLighting, ProfileView& view, const ProfileFileLimits& limits,
                                std::vector<std::string>& changes, int into = 0);

// Writes the key rows, lighting, DPI and performance values of `profileId`, named with its shown
// name. False when it cannot be saved: what was at `path` is then left as it was, and `result`
// (when given) says why (see AtomicFile.h).
bool ExportProfileFile(const std::string& path, int profileId, ConfigStore& store,
                       const DeviceMainDef& state, bool hasLighting, FileWrite* result = nullptr);
