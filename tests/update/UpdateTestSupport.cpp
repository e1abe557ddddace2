/*
 * Builds the inputs of the update tests on the fly: files in a temporary folder that vanishes with
 * its object, ZIP archives, and signed content. Archives are written to such a folder and read
 * back as bytes. A signing key made here carries its own random id, which goes into both the
 * public key text and each signature made with it, so the two can be matched.
 */
#include "update/UpdateTestSupport.h"

#include <sodium.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "update-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. If it fails,
    // path_ stays empty.
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern + "/";
    }
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::Write(const std::string& relative, const std::string& bytes) const {
    const fs::path full = fs::path(path_) / relative;
    fs::create_directories(full.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the bytes are flushed
    // before the path is returned.
    std::ofstream(full, std::ios::binary) << bytes;
    return full.string();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Entries are written in the order of the vector, and a name may occur twice. The result is empty
// if the archive can't be created.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    const ScratchFolder folder;
    const std::string path = folder.Path() + "package.zip";
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        return {};
    }
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the archive's central directory, so the file must not be read back before
    // this.
    zipClose(zip, nullptr);
    return ReadWholeFile(path);
}

namespace {

std::string Base64(const unsigned char* data, std::size_t size) {
    // The encoded length counts a terminating NUL: the 42-byte public key blob (2 + 8 + 32) needs
    // 57 bytes here and ends as 56 characters.
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1); // the terminating NUL
    return out;
}

} // namespace

SigningKey MakeSigningKey() {
    // A repeated call returns 1, not an error, so tests can make several keys.
    if (sodium_init() < 0) {
        std::abort();
    }
    SigningKey key;
    std::vector<unsigned char> publicKey(crypto_sign_PUBLICKEYBYTES);
    key.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(publicKey.data(), key.secretKey.data());
    key.keyId.resize(8);
    randombytes_buf(key.keyId.data(), key.keyId.size());
    std::vector<unsigned char> blob = {'E', 'd'};
    blob.insert(blob.end(), key.keyId.begin(), key.keyId.end());
    blob.insert(blob.end(), publicKey.begin(), publicKey.end());
    key.publicKeyText = Base64(blob.data(), blob.size());
    return key;
}

std::string Sign(const SigningKey& key, const std::string& content, bool prehashed,
                 const std::string& trustedComment) {
    std::vector<unsigned char> message(content.begin(), content.end());
    // The prehashed form signs the 64-byte BLAKE2b hash in place of the content, and the second
    // letter of the blob tells which form was used.
    if (prehashed) {
        std::vector<unsigned char> hash(crypto_generichash_BYTES_MAX);
        crypto_generichash(hash.data(), hash.size(), message.data(), message.size(), nullptr, 0);
        message = hash;
    }
    std::vector<unsigned char> signature(crypto_sign_BYTES);
    crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(),
                         key.secretKey.data());
    std::vector<unsigned char> blob = {'E', static_cast<unsigned char>(prehashed ? 'D' : 'd')};
    blob.insert(blob.end(), key.keyId.begin(), key.keyId.end());
    blob.insert(blob.end(), signature.begin(), signature.end());

    // The second signature covers the 64 raw signature bytes followed by the trusted comment,
    // without the algorithm letters, key id or line prefix. Changing the trusted comment therefore
    // breaks it, while the untrusted comment is covered by neither signature.
    std::vector<unsigned char> global(signature.begin(), signature.end());
    global.insert(global.end(), trustedComment.begin(), trustedComment.end());
    std::vector<unsigned char> globalSignature(crypto_sign_BYTES);
    crypto_sign_detached(globalSignature.data(), nullptr, global.data(), global.size(),
                         key.secretKey.data());

    return "untrusted comment: signature from test key\n" + Base64(blob.data(), blob.size()) +
           "\ntrusted comment: " + trustedComment + "\n" +
           Base64(globalSignature.data(), globalSignature.size()) + "\n";
}
