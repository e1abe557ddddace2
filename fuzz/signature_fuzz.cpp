// Signature checking with arbitrary signature and key texts. The input is the signature text;
// when it holds a NUL, the bytes before it are the key text instead of the fixed test key. The
// signed file is fixed. Nothing crashes, every result has a description (in the shipped English
// texts), and a signature is valid only under the fixed key.

#include "FuzzSupport.h"

#include "i18n/LanguageText.h"
#include "update/PackageSignature.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Public key of the test key pair of the seed corpus (base64 of "Ed", key id, public key).
constexpr const char* kTestKey = "untrusted comment: fuzz test key\n"
                                 "RWQBAgMEBQYHCCVDuS/xCVURR2rcg2nbbdyTNmWhGXjdoUBO4QZsqVWd\n";

constexpr const char* kSignedBytes = "package bytes\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool english = [] {
        SetLanguageFolder(MOUSECFG_LANGUAGE_DIR);
        SetCurrentLanguageId(1033);
        return true;
    }();
    (void)english;
    static fuzz::TempFolder folder("signature-fuzz-");
    static const std::string file = [] {
        const std::string path = folder.Dir() + "package.zip";
        fuzz::WriteFile(path, kSignedBytes);
        return path;
    }();

    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const bool fuzzedKey = split != std::string::npos;
    const std::string key = fuzzedKey ? input.substr(0, split) : std::string(kTestKey);
    const std::string signature = fuzzedKey ? input.substr(split + 1) : input;

    const SignatureResult result = VerifyFileSignature(file, signature, key);
    if (DescribeSignatureResult(result).empty()) {
        std::abort();
    }
    if (result == SignatureResult::kValid && fuzzedKey &&
        VerifyFileSignature(file, signature, kTestKey) != SignatureResult::kValid) {
        std::abort(); // valid under a key other than the one that signed
    }
    // The missing file is reported as such whatever the texts.
    const SignatureResult missing = VerifyFileSignature(folder.Dir() + "missing", signature, key);
    if (missing == SignatureResult::kValid) {
        std::abort();
    }
    return 0;
}
