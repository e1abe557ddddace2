/*
 * Packs a fetch outcome into one header line followed by the raw reason, log and body, and unpacks
 * it again. Encode and Decode must agree on the order of the header fields and of the three
 * blocks.
 */
#include "update/FetchAnswer.h"

#include <sstream>

namespace fetchanswer {
namespace {

constexpr const char* kMagic = "mousecfg-fetch/1";

bool KnownFailure(int value) {
    return value >= static_cast<int>(http::Failure::kNone) &&
           value <= static_cast<int>(http::Failure::kWriteFailed);
}

} // namespace

std::string Encode(const http::Outcome& outcome, const std::string& body, const std::string& log) {
    // With status 200, no reason, 10 log bytes and 5 body bytes the header ends in "200 0 10 5".
    // The header fields contain no newline, so the first one ends the header even if the blocks
    // hold more.
    std::string text = std::string(kMagic) + " " + std::to_string(outcome.result) + " " +
                       std::to_string(static_cast<int>(outcome.failure)) + " " +
                       std::to_string(outcome.status) + " " +
                       std::to_string(outcome.reason.size()) + " " + std::to_string(log.size()) +
                       " " + std::to_string(body.size()) + "\n";
    return text + outcome.reason + log + body;
}

bool Decode(const std::string& bytes, http::Outcome& outcome, std::string& body, std::string& log) {
    const std::size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string::npos) {
        return false;
    }
    std::istringstream header(bytes.substr(0, lineEnd));
    std::string magic;
    int result = 0;
    int failure = 0;
    long status = 0;
    std::size_t reasonSize = 0;
    std::size_t logSize = 0;
    std::size_t bodySize = 0;
    if (!(header >> magic >> result >> failure >> status >> reasonSize >> logSize >> bodySize) ||
        magic != kMagic || !KnownFailure(failure) ||
        (result != http::kDone && result != http::kFailed && result != http::kNoHandle)) {
        return false;
    }
    const std::size_t rest = bytes.size() - lineEnd - 1;
    // Each size is compared before it is subtracted, so a huge value cannot wrap round. With 15
    // bytes left, a reason of 0 and a log of 10, the body must be exactly 5; a cut-off or longer
    // answer is refused.
    if (reasonSize > rest || logSize > rest - reasonSize ||
        bodySize != rest - reasonSize - logSize) {
        return false;
    }
    std::size_t at = lineEnd + 1;
    // The caller's variables are written only after every check has passed, so a refused answer
    // leaves them unchanged.
    outcome = http::Outcome{};
    outcome.result = result;
    outcome.failure = static_cast<http::Failure>(failure);
    outcome.status = status;
    outcome.reason = bytes.substr(at, reasonSize);
    at += reasonSize;
    log = bytes.substr(at, logSize);
    at += logSize;
    body = bytes.substr(at);
    return true;
}

} // namespace fetchanswer
