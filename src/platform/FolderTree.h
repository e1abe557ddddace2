#pragma once
// Creates a folder together with every missing parent folder.

#include <string>

// True when `path` is a folder at the end (it existed or was made). New folders get mode 0700,
// as the XDG base directories ask for. A failure on the way is not fatal by itself: only
// whether the whole path exists at the end counts.
bool CreateFolderTree(const std::string& path);
