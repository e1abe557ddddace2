/*
 * Writes macros to XML files and reads them back into the store. Export collects settings and
 * events from the store, builds the whole document as text and hands it to the file replacement.
 * Import runs the other way: a bounded read, a size and markup check, parsing into FileMacro
 * values, then one transaction that adds everything under new ids. There are two layouts, one for
 * a single macro and one for all macros, which share the code for settings attributes and event
 * items. The parsers fill the caller's output only after the whole text was accepted.
 */
#include "macros/MacroFile.h"

#include "catalogue/XmlCursor.h"
#include "macros/MacroFileLimits.h"
#include "platform/FileRead.h"
#include "platform/Utf8.h"
#include "store/ConfigStore.h"
#include "store/SQLiteAutoTransaction.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

namespace {

namespace tag {
// Both layouts use this root. A single macro has "macroinfo" and "macroitems" below it; a file of
// all macros has one "macro_item" per macro, with the events in its "record_item".
constexpr const char* Root = "macro";
constexpr const char* Info = "macroinfo";
constexpr const char* Items = "macroitems";
constexpr const char* MacroItem = "macro_item";
constexpr const char* RecordItem = "record_item";
constexpr const char* Item = "item";
} // namespace tag

namespace attr {
constexpr const char* Name = "macro_name";
constexpr const char* PlayType = "macro_type";
constexpr const char* PlayTimes = "play_times";
constexpr const char* DelayType = "delay_type";
// Belongs to a macro's settings. An event's own delay_time field is written under "timestamp"
// instead.
constexpr const char* DelayTime = "delay_time";
constexpr const char* Desc = "desc";
constexpr const char* Index = "index";
constexpr const char* Type = "type";
constexpr const char* Value = "value";
constexpr const char* Stamp = "timestamp";
} // namespace attr

// Written by hand in DocumentText, which tells pugixml to leave its own declaration out.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr const char* kLineEnd = "\r\n";

// --- writing ---

void SetInt(pugi::xml_node node, const char* name, int value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str()); // "%d"
}

void WriteSettings(pugi::xml_node node, const MacroRecord& settings) {
    node.append_attribute(attr::Name).set_value(settings.name.c_str());
    SetInt(node, attr::PlayType, settings.play_type);
    SetInt(node, attr::PlayTimes, settings.play_times);
    SetInt(node, attr::DelayType, settings.delay_type);
    SetInt(node, attr::DelayTime, settings.delay_time);
}

// The item's index attribute is the stored record_index, not a count made here.
void WriteEvents(pugi::xml_node parent, const std::vector<MacroEventRecord>& events) {
    for (const MacroEventRecord& event : events) {
        pugi::xml_node item = parent.append_child(tag::Item);
        item.append_attribute(attr::Desc).set_value(event.desc.c_str());
        SetInt(item, attr::Index, event.record_index);
        SetInt(item, attr::Type, event.type);
        SetInt(item, attr::Value, event.value);
        SetInt(item, attr::Stamp, event.delay_time);
    }
}

// The declaration, then the document with CR LF line ends. Line breaks inside attribute values
// are written as character references, so every raw LF in the output is a line end.
std::string DocumentText(const pugi::xml_document& doc) {
    // Saved to memory first, because the line ends are converted before anything reaches a file.
    std::ostringstream body;
    doc.save(body, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string text = std::string(kDeclaration) + kLineEnd;
    for (char c : body.str()) {
        if (c == '\n') {
            text += kLineEnd;
        } else {
            text += c;
        }
    }
    return text;
}

// Reports the detailed outcome when the caller passed a place for it; null is allowed.
bool Written(FileWrite written, FileWrite* result) {
    if (result != nullptr) {
        *result = written;
    }
    return written == FileWrite::kDone;
}

// --- reading ---

bool WithinBounds(const std::string& text) {
    // The length is tested first, so the count runs only over text of bounded size. Every element
    // needs at least one '<', so counting them limits the number of elements before the parser
    // builds any.
    return text.size() <= kMaxMacroFileBytes &&
           static_cast<std::size_t>(std::count(text.begin(), text.end(), '<')) <=
               kMaxMacroFileMarkup;
}

// Parses with the library's defaults: no DTD processing, so no entity of the file is expanded.
bool LoadDocument(const std::string& text, XmlCursor& cursor) {
    // The bounds must be checked before LoadText, which would otherwise parse text of any size.
    return WithinBounds(text) && cursor.LoadText(text);
}

// Reads the attributes of the element the cursor is on, which is "macroinfo" in one layout and
// "macro_item" in the other.
MacroRecord ReadSettings(const XmlCursor& cursor) {
    MacroRecord settings;
    settings.name = cursor.Attrib(attr::Name);
    settings.play_type = cursor.AttribInt(attr::PlayType);
    settings.play_times = cursor.AttribInt(attr::PlayTimes);
    settings.delay_type = cursor.AttribInt(attr::DelayType);
    settings.delay_time = cursor.AttribInt(attr::DelayTime);
    return settings;
}

// Reads the "item" children of the element found last; false past the event bound.
bool ReadItems(XmlCursor& cursor, std::vector<MacroEventRecord>& events, std::size_t& total) {
    // Paired with OutOfElem below, so that the caller's search can go on at its own level. The
    // early return skips that step, which is fine because both callers give up the whole parse on
    // false.
    cursor.IntoElem();
    while (cursor.FindElem(tag::Item)) {
        // The total belongs to the caller and runs on across the macros of a file, so the bound
        // applies to the file as a whole. Exactly kMaxImportedEvents items are still accepted.
        if (++total > kMaxImportedEvents) {
            return false;
        }
        MacroEventRecord event;
        event.desc = cursor.Attrib(attr::Desc);
        event.record_index = cursor.AttribInt(attr::Index);
        event.type = cursor.AttribInt(attr::Type);
        event.value = cursor.AttribInt(attr::Value);
        event.delay_time = cursor.AttribInt(attr::Stamp);
        events.push_back(std::move(event));
    }
    cursor.OutOfElem();
    return true;
}

bool ReadFileText(const std::string& path, std::string& text) {
    return ReadBoundedFile(path, kMaxMacroFileBytes, text) == FileRead::kDone;
}

// A name that is not UTF-8 could not be given back as it was read (the window and exports
// would lose it).
bool NamesAreText(const std::vector<FileMacro>& macros) {
    for (const FileMacro& macro : macros) {
        if (!utf8::IsValid(macro.settings.name)) {
            return false;
        }
        for (const MacroEventRecord& event : macro.events) {
            if (!utf8::IsValid(event.desc)) {
                return false;
            }
        }
    }
    return true;
}

// Adds the macros and their events in one transaction: all of them, or none when a write fails.
// Each is first held to what the macro page takes; what that changed goes to `changes`.
int StoreMacros(ConfigStore& store, std::vector<FileMacro> macros, std::vector<MacroRecord>& added,
                std::vector<std::string>* changes) {
    // Checked for all macros before any is changed or stored, so one bad name refuses the whole
    // import.
    if (!NamesAreText(macros)) {
        return kMacroNameNotText;
    }
    for (FileMacro& macro : macros) {
        // Called even when nobody wants the messages, because it also adjusts the macro that is
        // stored below. Lines may already be in `changes` when a later write fails.
        for (std::string& line : LimitImportedMacro(macro, store.DeviceType())) {
            if (changes != nullptr) {
                changes->push_back(std::move(line));
            }
        }
    }
    // Declared before the transaction, so the store stays locked until the transaction object is
    // gone.
    std::lock_guard<std::recursive_mutex> hold(store.Lock());
    SQLiteAutoTransaction transaction(&store.Database());
    std::vector<MacroRecord> rows;
    bool stored = true;
    for (const FileMacro& macro : macros) {
        const int id = store.AddMacroFull(macro.settings);
        // Once false, `stored` stays false, so a later success can't hide an earlier failure.
        stored = id > 0 && stored;
        if (id <= 0) {
            break;
        }
        // A copy, because the macros are read-only in this loop and the event needs the id the
        // store has just assigned.
        for (MacroEventRecord event : macro.events) {
            event.macro_id = id;
            // The write stands left of &&, so the remaining events are still attempted after a
            // failure; the rollback below then undoes them all.
            stored = store.AddMacroEvent(event) > 0 && stored;
        }
        MacroRecord row = macro.settings;
        row.macro_id = id;
        rows.push_back(row);
    }
    // Commit is tried only when every write succeeded. A failed commit is handled like a failed
    // write.
    if (!stored || !transaction.Commit()) {
        transaction.Rollback();
        return kMacrosNotStored;
    }
    // The caller's list grows only after the commit, so it never holds macros that were rolled
    // back. Earlier entries are kept.
    added.insert(added.end(), rows.begin(), rows.end());
    return static_cast<int>(rows.size());
}

std::vector<MacroEventRecord> StoredEvents(ConfigStore& store, int macroId) {
    std::vector<MacroEventRecord> events;
    store.ListMacroEvents(macroId, events);
    return events;
}

} // namespace

// "macroitems" is written even for a macro without events, whereas the layout for all macros
// leaves the empty "record_item" out.
std::string SingleMacroFileText(const FileMacro& macro) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(tag::Root);
    WriteSettings(root.append_child(tag::Info), macro.settings);
    WriteEvents(root.append_child(tag::Items), macro.events);
    return DocumentText(doc);
}

std::string AllMacrosFileText(const std::vector<FileMacro>& macros) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(tag::Root);
    for (const FileMacro& macro : macros) {
        pugi::xml_node item = root.append_child(tag::MacroItem);
        WriteSettings(item, macro.settings);
        if (!macro.events.empty()) {
            WriteEvents(item.append_child(tag::RecordItem), macro.events);
        }
    }
    return DocumentText(doc);
}

// The macro is read into a local and moved out at the end, so the caller's value is untouched on
// false.
bool ParseSingleMacroFile(const std::string& text, FileMacro& macro) {
    XmlCursor cursor;
    if (!LoadDocument(text, cursor)) {
        return false;
    }
    if (!cursor.FindElem(tag::Root)) {
        return false;
    }
    cursor.IntoElem();
    FileMacro read;
    // Without "macroinfo" the settings read as empty text and zeros, as absent attributes do.
    cursor.FindElem(tag::Info);
    read.settings = ReadSettings(cursor);
    std::size_t total = 0;
    // A missing "macroitems" is accepted and gives a macro without events; only too many items
    // fail here.
    if (cursor.FindElem(tag::Items) && !ReadItems(cursor, read.events, total)) {
        return false;
    }
    macro = std::move(read);
    return true;
}

bool ParseAllMacrosFile(const std::string& text, std::vector<FileMacro>& macros) {
    XmlCursor cursor;
    if (!LoadDocument(text, cursor)) {
        return false;
    }
    if (!cursor.FindElem(tag::Root)) {
        return false;
    }
    cursor.IntoElem();
    std::vector<FileMacro> read;
    // Declared outside the loop on purpose: two macros of 10 events each bring it to 20.
    std::size_t total = 0;
    while (cursor.FindElem(tag::MacroItem)) {
        // Tested after another macro was found, so a file with exactly kMaxImportedMacros passes
        // and one more refuses it entirely.
        if (read.size() >= kMaxImportedMacros) {
            return false;
        }
        FileMacro macro;
        macro.settings = ReadSettings(cursor);
        // The events lie inside "macro_item", so the cursor goes down here and has to come back up
        // before the next macro is searched for. The attributes must therefore be read before this
        // step.
        cursor.IntoElem();
        if (cursor.FindElem(tag::RecordItem) && !ReadItems(cursor, macro.events, total)) {
            return false;
        }
        cursor.OutOfElem();
        read.push_back(std::move(macro));
    }
    macros = std::move(read);
    return true;
}

// Returns false without touching `result` when the macro doesn't exist, so a caller can read it as
// a write outcome only if a write was tried.
bool ExportMacroFile(ConfigStore& store, int macroId, const std::string& shownName,
                     const std::string& path, FileWrite* result) {
    FileMacro macro;
    if (macroId <= 0 || !store.GetMacro(macroId, macro.settings)) {
        return false;
    }
    // The file gets the name the caller shows, not the stored one. ExportAllMacrosFile writes the
    // stored names.
    macro.settings.name = shownName;
    macro.events = StoredEvents(store, macroId);
    return Written(ReplaceFileContent(path, SingleMacroFileText(macro)), result);
}

// With no macros in the store this still writes a file, holding just the root element.
bool ExportAllMacrosFile(ConfigStore& store, const std::string& path, FileWrite* result) {
    std::vector<MacroRecord> rows;
    store.ListMacros(rows);
    std::vector<FileMacro> macros;
    macros.reserve(rows.size());
    for (const MacroRecord& row : rows) {
        macros.push_back({row, StoredEvents(store, row.macro_id)});
    }
    return Written(ReplaceFileContent(path, AllMacrosFileText(macros)), result);
}

// Returns 1 when the macro was added, 0 when the file can't be read or parsed, and otherwise the
// error code from StoreMacros.
int ImportMacroFile(ConfigStore& store, const std::string& path, std::vector<MacroRecord>& added,
                    std::vector<std::string>* changes) {
    std::string text;
    FileMacro macro;
    if (!ReadFileText(path, text) || !ParseSingleMacroFile(text, macro)) {
        return 0;
    }
    return StoreMacros(store, {macro}, added, changes);
}

// Returns the number of macros added. A well-formed file without macros also gives 0, the same as
// an unreadable one.
int ImportAllMacrosFile(ConfigStore& store, const std::string& path,
                        std::vector<MacroRecord>& added, std::vector<std::string>* changes) {
    std::string text;
    std::vector<FileMacro> macros;
    if (!ReadFileText(path, text) || !ParseAllMacrosFile(text, macros)) {
        return 0;
    }
    return StoreMacros(store, std::move(macros), added, changes);
}
