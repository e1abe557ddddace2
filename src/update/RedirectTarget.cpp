#include "update/RedirectTarget.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <string_view>

namespace http {
namespace {

struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextCleanup {
    void operator()(char* text) const { curl_free(text); }
};

bool StartsWithHttps(const std::string& url) {
    constexpr std::string_view kHttps = "https:";
    if (url.size() < kHttps.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kHttps.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kHttps[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool RedirectTarget(const std::string& from, const std::string& location, std::string& target,
                    std::string& reason) {
    target.clear();
    std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, from.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) {
        reason = "redirect to an address that cannot be read";
        return false;
    }
    char* scheme = nullptr;
    char* whole = nullptr;
    curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(url.get(), CURLUPART_URL, &whole, 0);
    const std::unique_ptr<char, TextCleanup> schemeText(scheme);
    const std::unique_ptr<char, TextCleanup> wholeText(whole);
    const std::string next = scheme != nullptr ? scheme : "";
    if (whole == nullptr || (next != "http" && next != "https")) {
        reason = "redirect to a scheme other than HTTP or HTTPS";
        return false;
    }
    if (next == "http" && StartsWithHttps(from)) {
        reason = "redirect from HTTPS to plain HTTP";
        return false;
    }
    target = whole;
    return true;
}

} // namespace http
