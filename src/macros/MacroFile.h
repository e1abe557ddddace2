#pragma once
// Macro files: one macro ("macro" › "macroinfo", "macroitems" › "item") or all macros
// ("macro" › "macro_item" › "record_item" › "item"), UTF-8 XML with CR LF line ends. Every
// failure is quiet: false or 0, and an import stores nothing unless the whole file was read.

#include "platform/AtomicFile.h"
#include "store/Records.h"

#include <cstddef>
#include <string>
#include <vector>

class ConfigStore;

// A macro as a file holds it: its settings (macro_id unused) and its events in file order.
struct FileMacro {
    MacroRecord settings;
    std::vector<MacroEventRecord> events; // macro_id unused, record_index as read
};

// Bounds on what one import reads. A file beyond them is refused whole.
inline constexpr std::size_t kMaxMacroFileBytes = 4u * 1024u * 1024u;
inline constexpr std::size_t kMaxMacroFileMarkup = 250000; // '<' characters, bounds the node count
inline constexpr std::size_t kMaxImportedMacros = 10000;
inline constexpr std::size_t kMaxImportedEvents = 100000; // over all macros of one file

// --- documents as text ---
std::string SingleMacroFileText(const FileMacro& macro);
std::string AllMacrosFileText(const std::vector<FileMacro>& macros);
// False for text that is not well-formed, has no "macro" root or is beyond the bounds.
bool ParseSingleMacroFile(const std::string& text, FileMacro& macro);
bool ParseAllMacrosFile(const std::string& text, std::vector<FileMacro>& macros);

// --- with the store and files ---
// Writes the macro `macroId` under the name the macro list shows. False when the macro does not
// exist or the file cannot be written; what was at `path` is then left as it was, and `result`
// (when given) says why the write failed (see AtomicFile.h).
bool ExportMacroFile(ConfigStore& store, int macroId, const std::string& shownName,
                     const std::string& path, FileWrite* result = nullptr);
// Writes every stored macro, names as stored.
bool ExportAllMacrosFile(ConfigStore& store, const std::string& path, FileWrite* result = nullptr);

// What an import that added nothing says beside 0 (a file that is missing, unreadable,
// malformed or beyond the bounds).
inline constexpr int kMacrosNotStored = -1;  // the store refused the writes (a full disk)
inline constexpr int kMacroNameNotText = -2; // a name in the file is not valid UTF-8

// Imports as new macros, all or none; returns how many were added and appends their rows (id
// and name as read) to `added`, else 0 or one of the values above. Settings and events are
// first held to what the macro page takes (LimitImportedMacro); what that changed is appended
// to `changes`, one line each.
int ImportMacroFile(ConfigStore& store, const std::string& path, std::vector<MacroRecord>& added,
                    std::vector<std::string>* changes = nullptr);
int ImportAllMacrosFile(ConfigStore& store, const std::string& path,
                        std::vector<MacroRecord>& added,
                        std::vector<std::string>* changes = nullptr);
