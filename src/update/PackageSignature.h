#pragma once
// Verification of downloaded packages: an Ed25519 signature in minisign format (the "Ed" form over
// the file and the prehashed "ED" form over its BLAKE2b-512 hash, plus the global signature over
// the trusted comment), checked against the public key from the application configuration.

#include <string>

enum class SignatureResult {
    kValid,
    kNoKey,          // no public key configured
    kBadKey,         // the configured key is not a minisign Ed25519 public key
    kNoSignature,    // the signature file could not be fetched or is empty
    kMalformed,      // the signature file is not in minisign format
    kWrongKey,       // signed with another key (key ids differ)
    kUnreadableFile, // the signed file cannot be read
    kInvalid,        // the signature or the trusted-comment signature does not match
};

// The key may be given as the base64 line alone or as a whole minisign public-key file.
SignatureResult VerifyFileSignature(const std::string& filePath, const std::string& signatureText,
                                    const std::string& publicKey);

// A short explanation for the user, in the current language.
std::string DescribeSignatureResult(SignatureResult result);
