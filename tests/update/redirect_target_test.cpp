// Where a redirect of the update client may lead: relative and absolute addresses resolve, HTTP
// may move to HTTPS, HTTPS never to plain HTTP, and no other scheme is followed.

#include "update/RedirectTarget.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpRedirectTarget, KeepsToHttpAndNeverDropsEncryption) {
    const struct {
        const char* from;
        const char* location;
        const char* target; // empty: refused
    } cases[] = {
        {"http://a.test/v/x.txt", "y.txt", "http://a.test/v/y.txt"},
        {"http://a.test/v/x.txt", "/y", "http://a.test/y"},
        {"http://a.test/x", "https://b.test/y", "https://b.test/y"},
        {"https://a.test/x", "https://b.test/y", "https://b.test/y"},
        {"https://a.test/x", "/y", "https://a.test/y"},
        {"https://a.test/x", "http://b.test/y", ""},
        {"https://a.test/x", "HTTP://b.test/y", ""},
        {"http://a.test/x", "ftp://b.test/y", ""},
        {"http://a.test/x", "file:///etc/passwd", ""},
    };
    for (const auto& c : cases) {
        std::string target;
        std::string reason;
        const bool followed = http::RedirectTarget(c.from, c.location, target, reason);
        EXPECT_EQ(followed, *c.target != '\0') << c.from << " → " << c.location << ": " << reason;
        EXPECT_EQ(target, c.target) << c.from << " → " << c.location;
    }
}

} // namespace
