#pragma once
// What the fetch helper (helper/FetchMain.cpp) writes to its standard output, and how the
// program that started it reads that back: the request's outcome, the helper's log lines and
// the body, with their lengths stated up front so a cut-off answer is never taken as whole.

#include "update/HttpClient.h"

#include <string>

namespace fetchanswer {

// The helper's file name, looked for beside the update plug-in.
inline constexpr const char* kHelperName = "mousecfg-fetch";

std::string Encode(const http::Outcome& outcome, const std::string& body, const std::string& log);

// False when `bytes` is not one whole answer (the helper broke off, or something else wrote).
bool Decode(const std::string& bytes, http::Outcome& outcome, std::string& body, std::string& log);

} // namespace fetchanswer
