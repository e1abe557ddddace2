#pragma once
// Replaces a file's content all at once: readers see either the old or the new content, never
// a half-written file, and the new content is on disk when the call returns.

#include <string>
#include <string_view>

// Writes `content` to a temporary file in the target's folder, flushes it to disk and renames
// it over `path`. The folder must exist. False on any failure; the temporary file is then
// removed and the old file is left as it was.
bool WriteFileAtomically(const std::string& path, std::string_view content);
