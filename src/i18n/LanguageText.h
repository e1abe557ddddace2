#pragma once
// Numbered interface texts from the language file of the current language:
// "<ExeDir>language/<id>.lan", section "LAN", key = the number. A missing file or entry gives
// an empty text. A language change takes effect at the next lookup.

#include <string>

// Folder that holds the language files (normally "<ExeDir>language/").
void SetLanguageFolder(const std::string& folder);
std::string LanguageFolder();

int CurrentLanguageId();          // starts at 2052
void SetCurrentLanguageId(int id);

std::string LanguageText(int number);
// Same lookup in an explicitly named language.
std::string LanguageTextIn(int languageId, int number);
