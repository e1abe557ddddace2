#pragma once
// Reading a file the user or another program gave us, within a size limit: only a regular file
// is read (a FIFO, a device or a folder is refused without blocking), and never more than the
// limit plus one byte, whatever size the file claims or grows to while it is read.

#include <cstddef>
#include <string>

enum class FileRead {
    kDone,
    kMissing,    // no such file (or a folder on the way is missing)
    kNotRegular, // a folder, FIFO, socket or device
    kTooLarge,   // more than the limit
    kUnreadable, // permission denied or a read error
};

// The file's bytes in `content` (emptied on failure).
FileRead ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& content);

// The first `maxBytes` bytes of a longer file are taken as its content (kDone), for readers
// whose format tolerates a cut; the rest is never read.
FileRead ReadFileHead(const std::string& path, std::size_t maxBytes, std::string& content);

// Words for a failed read, to follow the file name: "does not exist", "is not a regular file",
// "is larger than 4194304 bytes", "cannot be read".
std::string DescribeFileRead(FileRead result, std::size_t maxBytes);
