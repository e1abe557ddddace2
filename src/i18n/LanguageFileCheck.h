#pragma once
// How often the text lookup (LanguageText.h) looks at a language file it has already read, to
// see whether it changed: a lookup burst (a page filled, a command's output) then costs no file
// system call per text.

// When a language's file is looked at again (its time and size) after it was first read.
enum class LanguageFileCheck {
    kEveryLookup, // each lookup (the default)
    kNever,       // never: a short-lived program reads each file once
    kWhenTold,    // at the first lookup after LanguageFilesChanged(), once per language
};
void SetLanguageFileCheck(LanguageFileCheck check);
// The language files may have changed (a watcher saw the folder change): under kWhenTold the next
// lookup of each language looks at its file again.
void LanguageFilesChanged();
