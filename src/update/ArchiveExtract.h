#pragma once
// Unpacking of downloaded ZIP packages into a folder, refusing entries that would land outside it.

#include <cstdint>
#include <string>

struct ExtractLimits {
    std::uint64_t maxEntryBytes = 512ull << 20; // one unpacked entry
    std::uint64_t maxTotalBytes = 1ull << 30;   // everything unpacked from one archive
    std::uint64_t maxEntries = 10000;
};

// True when `name` (as stored in an archive) names a place below the folder it is unpacked to:
// not empty, not absolute (no leading '/' or '\', no drive letter), no ".." component.
bool IsSafeEntryName(const std::string& name);

// Unpacks every entry of the archive below `folder` (created when missing) under its stored
// name. Unsafe names, encrypted or unreadable entries and entries above the limits are skipped
// (a partly written file is removed). False only when the archive cannot be opened.
bool ExtractArchive(const std::string& archivePath, const std::string& folder,
                    const ExtractLimits& limits = {});
