#pragma once
// Places a file write may be pointed at, for the tables that check that a write never destroys
// what is there: a folder, a device node, a FIFO, a socket, symbolic links, a read-only folder
// and a full disk. Each case is made in a folder of its own under `root`, and checked after the
// write: refused cases leave the thing as it was; links are written through.

#include "support/ScratchMount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

enum class WriteTarget {
    kFolder,
    kDevice,
    kFifo,
    kSocket,
    kLinkToFile,
    kDanglingLink,
    kReadOnlyFolder,
    kFullDisk,
};

inline const char* WriteTargetName(WriteTarget kind) {
    switch (kind) {
    case WriteTarget::kFolder: return "folder";
    case WriteTarget::kDevice: return "device";
    case WriteTarget::kFifo: return "fifo";
    case WriteTarget::kSocket: return "socket";
    case WriteTarget::kLinkToFile: return "link to a file";
    case WriteTarget::kDanglingLink: return "dangling link";
    case WriteTarget::kReadOnlyFolder: return "read-only folder";
    case WriteTarget::kFullDisk: return "full disk";
    }
    return "?";
}

inline const WriteTarget kAllWriteTargets[] = {
    WriteTarget::kFolder,       WriteTarget::kDevice,         WriteTarget::kFifo,
    WriteTarget::kSocket,       WriteTarget::kLinkToFile,     WriteTarget::kDanglingLink,
    WriteTarget::kReadOnlyFolder, WriteTarget::kFullDisk,
};

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class WriteTargetCase {
public:
    static constexpr const char* kOldText = "old content\n";
    static constexpr mode_t kOldMode = 0640;

    WriteTargetCase(const std::string& root, WriteTarget kind) : kind_(kind), folder_(root) {
        std::filesystem::create_directories(folder_);
        path_ = folder_ + "/target.xml";
        switch (kind) {
        case WriteTarget::kFolder:
            std::filesystem::create_directory(path_);
            std::ofstream(path_ + "/inside.txt") << kOldText;
            break;
        case WriteTarget::kDevice:
            // The node of the null device, made here rather than touching /dev.
            if (mknod(path_.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                skip_ = "mknod is not allowed here";
            }
            break;
        case WriteTarget::kFifo:
            if (mkfifo(path_.c_str(), 0600) != 0) {
                skip_ = "mkfifo failed";
                break;
            }
            // A reader that never blocks: a writer opening the FIFO would not wait either, so
            // a wrong write shows as data here instead of a hung test.
            fifoReader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            break;
        case WriteTarget::kSocket: {
            socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (path_.size() >= sizeof address.sun_path) {
                skip_ = "the temporary folder's name is too long for a socket";
                break;
            }
            std::strcpy(address.sun_path, path_.c_str());
            if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                skip_ = "a socket cannot be made here";
            }
            break;
        }
        case WriteTarget::kLinkToFile:
            linked_ = folder_ + "/real.xml";
            WriteOld(linked_);
            std::filesystem::create_symlink("real.xml", path_);
            break;
        case WriteTarget::kDanglingLink:
            linked_ = folder_ + "/created.xml";
            std::filesystem::create_symlink("created.xml", path_);
            break;
        case WriteTarget::kReadOnlyFolder:
            mount_ = std::make_unique<ScratchMount>(folder_ + "/disk", 1 << 20);
            path_ = folder_ + "/disk/target.xml";
            if (!mount_->Ready()) {
                skip_ = mount_->Why();
                break;
            }
            WriteOld(path_);
            if (!mount_->MakeReadOnly()) {
                skip_ = "the scratch disk cannot be made read-only";
            }
            break;
        case WriteTarget::kFullDisk:
            mount_ = std::make_unique<ScratchMount>(folder_ + "/disk", 64 * 1024);
            path_ = folder_ + "/disk/target.xml";
            if (!mount_->Ready()) {
                skip_ = mount_->Why();
                break;
            }
            WriteOld(path_);
            Fill(folder_ + "/disk/filler");
            break;
        }
        if (kind != WriteTarget::kDanglingLink) {
            entriesBefore_ = Entries();
        }
    }

    ~WriteTargetCase() {
        if (fifoReader_ >= 0) {
            close(fifoReader_);
        }
        if (socket_ >= 0) {
            close(socket_);
        }
    }
    WriteTargetCase(const WriteTargetCase&) = delete;
    WriteTargetCase& operator=(const WriteTargetCase&) = delete;

    const std::string& Path() const { return path_; }
    // Why this case cannot be made on this machine; empty when it can.
    const std::string& Skip() const { return skip_; }
    // True for the cases a write must refuse.
    bool MustFail() const { return kind_ != WriteTarget::kLinkToFile && kind_ != WriteTarget::kDanglingLink; }

    // After the write: what was at the path is unchanged, or the link's file holds new content
    // that starts with `written`.
    void Check(const std::string& written) const {
        SCOPED_TRACE(WriteTargetName(kind_));
        struct stat info {};
        ASSERT_EQ(lstat(path_.c_str(), &info), 0) << "the target is gone";
        switch (kind_) {
        case WriteTarget::kFolder:
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(FileText(path_ + "/inside.txt"), kOldText);
            break;
        case WriteTarget::kDevice:
            EXPECT_TRUE(S_ISCHR(info.st_mode));
            EXPECT_EQ(info.st_rdev, makedev(1, 3));
            break;
        case WriteTarget::kFifo: {
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
            char byte = 0;
            EXPECT_LE(read(fifoReader_, &byte, 1), 0) << "something was written into the FIFO";
            break;
        }
        case WriteTarget::kSocket:
            EXPECT_TRUE(S_ISSOCK(info.st_mode));
            break;
        case WriteTarget::kLinkToFile:
        case WriteTarget::kDanglingLink: {
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
            const std::string text = FileText(linked_);
            EXPECT_EQ(text.substr(0, written.size()), written);
            struct stat file {};
            ASSERT_EQ(stat(linked_.c_str(), &file), 0);
            if (kind_ == WriteTarget::kLinkToFile) {
                EXPECT_EQ(file.st_mode & 07777, kOldMode) << "permissions not kept";
            }
            break;
        }
        case WriteTarget::kReadOnlyFolder:
        case WriteTarget::kFullDisk:
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(FileText(path_), kOldText);
            break;
        }
        if (kind_ != WriteTarget::kDanglingLink) {
            EXPECT_EQ(Entries(), entriesBefore_) << "a file was left behind or removed";
        }
    }

private:
    static void WriteOld(const std::string& path) {
        std::ofstream(path) << kOldText;
        chmod(path.c_str(), kOldMode);
    }

    // Fills the disk to the last byte.
    static void Fill(const std::string& path) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::vector<char> block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        while (write(fd, block.data(), 1) > 0) {
        }
        close(fd);
    }

    // The names in the target's folder (and on the scratch disk).
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        const std::string folder = std::filesystem::path(path_).parent_path().string();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    WriteTarget kind_;
    std::string folder_;
    std::string path_;
    std::string linked_;
    std::string skip_;
    std::vector<std::string> entriesBefore_;
    std::unique_ptr<ScratchMount> mount_;
    int fifoReader_ = -1;
    int socket_ = -1;
};
