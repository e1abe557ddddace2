#include "update/PackageSignature.h"
#include "update/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class PackageSignatureTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    SigningKey key = MakeSigningKey();
    std::string content = std::string(30000, 'z') + "package";
    std::string path = folder.Write("package.zip", content);
};

TEST_F(PackageSignatureTest, AcceptsBothSignatureFormsFromTheConfiguredKey) {
    EXPECT_EQ(VerifyFileSignature(path, Sign(key, content, false), key.publicKeyText),
              SignatureResult::kValid);
    EXPECT_EQ(VerifyFileSignature(path, Sign(key, content, true), key.publicKeyText),
              SignatureResult::kValid);
    // A whole public-key file is accepted as well as its key line.
    const std::string keyFile =
        "untrusted comment: minisign public key\n" + key.publicKeyText + "\n";
    EXPECT_EQ(VerifyFileSignature(path, Sign(key, content, true), keyFile),
              SignatureResult::kValid);
}

TEST_F(PackageSignatureTest, RejectsChangedFilesCommentsAndOtherKeys) {
    const std::string signature = Sign(key, content, true);
    const std::string changed = folder.Write("changed.zip", content + "x");
    EXPECT_EQ(VerifyFileSignature(changed, signature, key.publicKeyText),
              SignatureResult::kInvalid);
    EXPECT_EQ(VerifyFileSignature(changed, Sign(key, content, false), key.publicKeyText),
              SignatureResult::kInvalid);

    std::string otherComment = signature;
    otherComment.replace(otherComment.find("timestamp:1"), 11, "timestamp:2");
    EXPECT_EQ(VerifyFileSignature(path, otherComment, key.publicKeyText),
              SignatureResult::kInvalid);

    const SigningKey other = MakeSigningKey();
    EXPECT_EQ(VerifyFileSignature(path, Sign(other, content), key.publicKeyText),
              SignatureResult::kWrongKey);
    // Same key id, different key: the signature itself fails.
    SigningKey impostor = MakeSigningKey();
    impostor.keyId = key.keyId;
    EXPECT_EQ(VerifyFileSignature(path, Sign(impostor, content), key.publicKeyText),
              SignatureResult::kInvalid);
}

TEST_F(PackageSignatureTest, MissingOrBrokenInputsAreRefused) {
    const std::string signature = Sign(key, content);
    EXPECT_EQ(VerifyFileSignature(path, signature, ""), SignatureResult::kNoKey);
    EXPECT_EQ(VerifyFileSignature(path, signature, " \n"), SignatureResult::kNoKey);
    EXPECT_EQ(VerifyFileSignature(path, signature, "not base64!"), SignatureResult::kBadKey);
    EXPECT_EQ(VerifyFileSignature(path, "", key.publicKeyText), SignatureResult::kNoSignature);
    EXPECT_EQ(VerifyFileSignature(path, "<html>404</html>", key.publicKeyText),
              SignatureResult::kMalformed);
    std::string truncated = signature.substr(0, signature.rfind("trusted comment"));
    EXPECT_EQ(VerifyFileSignature(path, truncated, key.publicKeyText), SignatureResult::kMalformed);
    EXPECT_EQ(VerifyFileSignature(folder.Path() + "missing.zip", signature, key.publicKeyText),
              SignatureResult::kUnreadableFile);
}

// A FIFO in the package's place is refused at once, not waited on. The check runs in a child
// process so that a check that blocks fails the test instead of hanging it.
TEST_F(PackageSignatureTest, AFifoIsRefusedWithoutWaiting) {
    const std::string fifo = folder.Path() + "package-fifo.zip";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string signature = Sign(key, content);
    const pid_t child = fork();
    if (child == 0) {
        const SignatureResult result = VerifyFileSignature(fifo, signature, key.publicKeyText);
        _exit(result == SignatureResult::kUnreadableFile ? 0 : 1);
    }
    int status = -1;
    for (int waited = 0; waited < 100 && waitpid(child, &status, WNOHANG) == 0; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the signature check waited on the FIFO";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
