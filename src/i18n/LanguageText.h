#pragma once
// Numbered interface texts from the language file of the current language:
// "<ExeDir>language/<id>.lan", section "LAN", key = the number. A missing file or entry gives
// an empty text. A language change takes effect at the next lookup.
//
// Safe to call from any thread. Each language's file is parsed once and kept; it is read again
// when its modification time or size changes. How often that is looked at is set with
// SetLanguageFileCheck (LanguageFileCheck.h): by default at every lookup, so an edited file is
// seen at the next one.

#include <string>

// Folder that holds the language files (normally "<ExeDir>language/"; a missing trailing '/'
// is supplied). Empty until set, which looks the files up in the working directory.
void SetLanguageFolder(const std::string& folder);
std::string LanguageFolder();

int CurrentLanguageId(); // starts at 2052
void SetCurrentLanguageId(int id);

std::string LanguageText(int number);
// Same lookup in an explicitly named language.
std::string LanguageTextIn(int languageId, int number);

