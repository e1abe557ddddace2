#pragma once
// Temporary files of our own naming that a killed program left behind. A file is written as
// "<name>.tmp<pid>" or "<name>.tmp<pid>.XXXXXX" beside its target and renamed over it when
// complete; one whose writer is gone is junk. Earlier versions named them "<name>.XXXXXX"
// without the writer: those count as stale once they are a minute old (no write takes that).

#include <string>

// The temporary name for writing `path` by this process (mkstemp pattern, ends in "XXXXXX").
std::string TemporaryFilePattern(const std::string& path);

// Removes the stale temporary files in `folder` (not below it); how many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder);

// The folder part of a file path ("." for a bare name).
std::string FolderOf(const std::string& path);
