#pragma once
// Version texts fetched in a short-lived helper process (mousecfg-fetch, installed beside the
// update plug-in), so that a program that only checks for updates never maps the HTTP and TLS
// libraries itself: they would stay mapped, and resident, for the rest of a long-running window.

#include "update/HttpClient.h"

#include <string>
#include <vector>

namespace http {

// FetchText with the same outcomes, limits and cancellation, run in the helper. The helper is
// ended at once when `limits.cancelled` says so (asked every kHelperPollMs), and given up when it
// outlives the time limit by kHelperGraceMs. Without a helper to run, the request runs in this
// process through the plug-in, as FetchText.
Outcome FetchTextInHelper(const std::string& url, std::string& text, const Limits& limits = {});

inline constexpr int kHelperPollMs = 100;
inline constexpr int kHelperGraceMs = 5000;

// Where the helper is looked for, in order: the update plug-in's folders.
std::vector<std::string> FetchHelperPaths();

} // namespace http
