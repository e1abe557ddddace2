#pragma once
// A small tmpfs for tests of full and read-only disks. It is mounted in a mount namespace of the
// test process's own (made on first use), so that programs the test starts see it and nothing
// outside does, and it vanishes with the process even when a test crashes. Needs root (or
// CAP_SYS_ADMIN); elsewhere Ready() is false and Why() says what is missing.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>

class ScratchMount {
public:
    ScratchMount(const std::string& folder, std::size_t bytes) : folder_(folder) {
        if (!PrivateNamespace(why_)) {
            return;
        }
        std::filesystem::create_directories(folder_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("mounting a tmpfs is not allowed here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~ScratchMount() {
        if (mounted_) {
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool Ready() const { return mounted_; }
    const std::string& Why() const { return why_; }

    // Makes the mounted disk read-only (what is on it stays readable).
    bool MakeReadOnly() {
        return mounted_ && mount("tmpfs", folder_.c_str(), "tmpfs",
                                 MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    static bool PrivateNamespace(std::string& why) {
        static const std::string failure = [] {
            if (unshare(CLONE_NEWNS) != 0) {
                return std::string("no mount namespace of our own: ") + std::strerror(errno);
            }
            // Mounts made from here on stay in this process and its children.
            if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                return std::string("mounts cannot be made private: ") + std::strerror(errno);
            }
            return std::string();
        }();
        why = failure;
        return failure.empty();
    }

    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};
