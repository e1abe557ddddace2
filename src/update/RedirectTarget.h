#pragma once
// Where a redirect of the update client may lead (see HttpClient.h, kMaxRedirects).

#include <string>

namespace http {

// The absolute address a Location header names, seen from the address `from`. False (with the
// reason) unless it is HTTP or HTTPS, and from HTTPS only HTTPS: a redirect never drops the
// encryption.
bool RedirectTarget(const std::string& from, const std::string& location, std::string& target,
                    std::string& reason);

} // namespace http
