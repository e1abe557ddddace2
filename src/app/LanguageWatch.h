#pragma once
// The window looks at its language files only when they change: a watcher on the language
// folder (and the files in it) tells the text lookup to look at them again, so a page filled
// with hundreds of texts costs no file system call per text.

class QObject;

// Switches the lookup to LanguageFileCheck::kWhenTold and watches LanguageFolder(); the watcher
// lives as long as `owner`.
void WatchLanguageFiles(QObject& owner);
