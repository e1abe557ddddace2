/*
 * Checks a file against a detached signature in the minisign text format, using libsodium.
 * VerifyFileSignature parses the key, then the signature text, compares their key ids, and only
 * then reads the file through SignedMessage. Two Ed25519 checks follow with the same key: one over
 * the file or its hash, one over the first signature joined with the trusted comment. Each step
 * returns its own result, so the order of the steps decides which problem is reported when there
 * are several.
 */
#include "update/PackageSignature.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kAlgorithmBytes = 2;
constexpr std::size_t kKeyIdBytes = 8;
constexpr std::size_t kPublicKeyBytes = crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureBytes = crypto_sign_BYTES;
// 2 + 8 + 32 = 42 bytes once decoded; a signature blob has 2 + 8 + 64 = 74.
constexpr std::size_t kKeyBlobBytes = kAlgorithmBytes + kKeyIdBytes + kPublicKeyBytes;
constexpr std::size_t kSignatureBlobBytes = kAlgorithmBytes + kKeyIdBytes + kSignatureBytes;
constexpr std::size_t kPrehashBytes = crypto_generichash_BYTES_MAX; // BLAKE2b-512
constexpr std::size_t kReadBlock = 64 * 1024;
// The plain "Ed" form needs the whole file in memory; larger files must be signed prehashed.
constexpr std::size_t kMaxPlainSignedBytes = 256u << 20;

constexpr const char* kUntrustedPrefix = "untrusted comment:";
constexpr const char* kTrustedPrefix = "trusted comment: ";

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool SodiumReady() {
    // sodium_init returns 1 when the library was already initialised, so only a negative value is
    // a failure. The result is kept for the life of the process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Splits at \n and drops one \r before it. Empty lines inside the text are kept, so they shift the
// positions ParseSignature relies on, while a final newline adds no extra line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Decodes standard base64 of exactly `size` bytes.
bool DecodeExact(const std::string& text, unsigned char* out, std::size_t size) {
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out, size, text.data(), text.size(), " \t", &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return false;
    }
    // Because `end` is passed, libsodium stops at the first foreign character without an error.
    // The comparison rejects such trailing text, and the length check rejects input that is too
    // short.
    return length == size && end == text.data() + text.size();
}

struct PublicKey {
    std::array<unsigned char, kKeyIdBytes> keyId{};
    std::array<unsigned char, kPublicKeyBytes> key{};
};

bool ParsePublicKey(const std::string& text, PublicKey& key) {
    std::string line;
    // Takes either a whole key file or the bare base64 line. If several lines are neither empty
    // nor an untrusted comment, the last one wins.
    for (const std::string& candidate : Lines(text)) {
        if (!candidate.empty() && !StartsWith(candidate, kUntrustedPrefix)) {
            line = candidate;
        }
    }
    std::array<unsigned char, kKeyBlobBytes> blob{};
    if (line.empty() || !DecodeExact(line, blob.data(), blob.size()) || blob[0] != 'E' ||
        blob[1] != 'd') {
        return false;
    }
    std::memcpy(key.keyId.data(), blob.data() + kAlgorithmBytes, kKeyIdBytes);
    std::memcpy(key.key.data(), blob.data() + kAlgorithmBytes + kKeyIdBytes, kPublicKeyBytes);
    return true;
}

struct Signature {
    // True for algorithm "ED", where the signature covers the BLAKE2b-512 hash; false for "Ed",
    // where it covers the file's own bytes.
    bool prehashed = false;
    std::array<unsigned char, kKeyIdBytes> keyId{};
    std::array<unsigned char, kSignatureBytes> signature{};
    std::string trustedComment;
    std::array<unsigned char, kSignatureBytes> globalSignature{};
};

bool ParseSignature(const std::string& text, Signature& sig) {
    const std::vector<std::string> lines = Lines(text);
    // The four lines are, in order: untrusted comment, file signature, trusted comment, global
    // signature. Further lines are ignored.
    if (lines.size() < 4 || !StartsWith(lines[0], kUntrustedPrefix) ||
        !StartsWith(lines[2], kTrustedPrefix)) {
        return false;
    }
    std::array<unsigned char, kSignatureBlobBytes> blob{};
    if (!DecodeExact(lines[1], blob.data(), blob.size()) || blob[0] != 'E') {
        return false;
    }
    if (blob[1] == 'd') {
        sig.prehashed = false;
    } else if (blob[1] == 'D') {
        sig.prehashed = true;
    } else {
        return false;
    }
    std::memcpy(sig.keyId.data(), blob.data() + kAlgorithmBytes, kKeyIdBytes);
    std::memcpy(sig.signature.data(), blob.data() + kAlgorithmBytes + kKeyIdBytes, kSignatureBytes);
    // The prefix ends in a space, which is not part of the comment. What remains must match the
    // signed bytes exactly, or the global signature fails.
    sig.trustedComment = lines[2].substr(std::strlen(kTrustedPrefix));
    return DecodeExact(lines[3], sig.globalSignature.data(), sig.globalSignature.size());
}

// Only a regular file is read: a FIFO or a device in the package's place would block the check
// or never end. Opened without waiting for a writer, then checked.
std::FILE* OpenRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    // Asks the open descriptor, not the path, so the check applies to the very file that will be
    // read.
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    // Only a successful fdopen takes over the descriptor.
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

// The bytes the file signature covers: the file itself, or its BLAKE2b-512 hash.
bool SignedMessage(const std::string& path, bool prehashed, std::vector<unsigned char>& message) {
    std::unique_ptr<std::FILE, FileClose> file(OpenRegularFile(path));
    if (!file) {
        return false;
    }
    std::vector<unsigned char> buffer(kReadBlock);
    crypto_generichash_state state;
    if (prehashed) {
        // No key: a plain hash of 64 bytes.
        crypto_generichash_init(&state, nullptr, 0, kPrehashBytes);
    }
    message.clear();
    while (true) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (count > 0) {
            if (prehashed) {
                crypto_generichash_update(&state, buffer.data(), count);
            } else {
                // Tested before the append, so the message never grows past the limit. The
                // prehashed form has no such limit, as it holds one block at a time.
                if (message.size() + count > kMaxPlainSignedBytes) {
                    return false;
                }
                message.insert(message.end(), buffer.begin(),
                               buffer.begin() + static_cast<long>(count));
            }
        }
        // fread returns less than asked only at the end or on an error, and ferror tells which. A
        // file of exactly 65536 bytes takes a second read, which returns 0.
        if (count < buffer.size()) {
            if (std::ferror(file.get())) {
                return false;
            }
            break;
        }
    }
    if (prehashed) {
        message.resize(kPrehashBytes);
        crypto_generichash_final(&state, message.data(), message.size());
    }
    return true;
}

} // namespace

SignatureResult VerifyFileSignature(const std::string& filePath, const std::string& signatureText,
                                    const std::string& publicKey) {
    // A blank key means that none is configured, which is reported apart from a key that cannot be
    // parsed.
    if (publicKey.find_first_not_of(" \t\r\n") == std::string::npos) {
        return SignatureResult::kNoKey;
    }
    if (!SodiumReady()) {
        return SignatureResult::kInvalid;
    }
    PublicKey key;
    if (!ParsePublicKey(publicKey, key)) {
        return SignatureResult::kBadKey;
    }
    if (signatureText.empty()) {
        return SignatureResult::kNoSignature;
    }
    Signature sig;
    if (!ParseSignature(signatureText, sig)) {
        return SignatureResult::kMalformed;
    }
    // Only tells a signature by another key from a damaged one; the id proves nothing about the
    // file.
    if (sig.keyId != key.keyId) {
        return SignatureResult::kWrongKey;
    }
    std::vector<unsigned char> message;
    if (!SignedMessage(filePath, sig.prehashed, message)) {
        return SignatureResult::kUnreadableFile;
    }
    if (crypto_sign_verify_detached(sig.signature.data(), message.data(), message.size(),
                                    key.key.data()) != 0) {
        return SignatureResult::kInvalid;
    }
    // The global signature binds the trusted comment to the file signature.
    std::vector<unsigned char> global(sig.signature.begin(), sig.signature.end());
    // Same layout as when signing: the 64 signature bytes, then the comment without its prefix or
    // line end.
    global.insert(global.end(), sig.trustedComment.begin(), sig.trustedComment.end());
    if (crypto_sign_verify_detached(sig.globalSignature.data(), global.data(), global.size(),
                                    key.key.data()) != 0) {
        return SignatureResult::kInvalid;
    }
    return SignatureResult::kValid;
}
