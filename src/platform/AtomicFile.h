#pragma once
// Writing a file on the user's behalf (an export, settings, rules, the simulated mouse's state):
// what is at the path is never destroyed. A folder, device, FIFO or socket there is refused
// before anything is written; a symbolic link is followed to the file it names; a regular file
// is replaced all at once (readers see the old or the new content, never a half-written file),
// keeping its permissions. On any failure the old file stays and no temporary file is left.

#include <string>
#include <string_view>
#include <sys/types.h>

enum class FileWrite {
    kDone,
    kFolder,       // the path names a folder (left as it was)
    kSpecialFile,  // the path names a device, FIFO or socket (left as it was)
    kNoFolder,     // the folder the file would go in does not exist
    kNotPermitted, // the folder may not be written (permissions, a read-only disk)
    kNoSpace,      // the disk or the user's quota is full
    kFailed,       // any other failure (too many links, a name too long, an I/O error)
};

struct FileWriteOptions {
    mode_t newFileMode = 0644; // for a file that did not exist; a replaced one keeps its own
    // Flush the content to disk before the rename, so that a power loss leaves the old or the
    // new file. Off only for files rewritten many times a second that a crash may roll back.
    bool durable = true;
};

// The file a write of `path` lands in: symbolic links followed (also a dangling one, whose
// target is then created). `path` itself when it is no link.
std::string WriteTargetOf(const std::string& path);

// Whether `path` could be written, checked without writing: kDone when it names a regular file
// or nothing yet in an existing folder; otherwise the refusal ReplaceFileContent would give.
FileWrite CheckWriteTarget(const std::string& path);

// Writes `content` to a temporary file beside the target, flushes it and renames it over the
// target. The target's folder must exist.
FileWrite ReplaceFileContent(const std::string& path, std::string_view content,
                             const FileWriteOptions& options = {});

// ReplaceFileContent with the defaults; false on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view content);

// Words for a failed write, to follow the file name: "is a folder", "is not a regular file
// (a device, FIFO or socket)", "is in a folder that does not exist", ...
std::string DescribeFileWrite(FileWrite result);
