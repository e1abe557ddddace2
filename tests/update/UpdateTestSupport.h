#pragma once
// Helpers of the update tests: a temporary folder, ZIP packages built with minizip's writer, and
// minisign key pairs and signatures made with libsodium.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Ends with '/'.
    const std::string& Path() const { return path_; }
    std::string Write(const std::string& relative, const std::string& bytes) const;

private:
    std::string path_;
};

std::string ReadWholeFile(const std::string& path);

// A ZIP archive (in memory) holding the entries under exactly the given names.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries);

struct SigningKey {
    std::string publicKeyText; // the base64 line of a minisign public key
    std::vector<unsigned char> secretKey;
    std::vector<unsigned char> keyId;
};

SigningKey MakeSigningKey();
// A minisign signature file for `content`; prehashed selects the "ED" form.
std::string Sign(const SigningKey& key, const std::string& content, bool prehashed = false,
                 const std::string& trustedComment = "timestamp:1 file:package");
