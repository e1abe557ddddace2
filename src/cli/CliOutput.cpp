/*
 * Lays out what a command has to say and sends it to standard output, as plain text or as JSON. A
 * table gathers its rows first and is laid out when its text is asked for, because a later row can
 * still widen a column. The closing line of a change expects the store to be written already: it
 * notes the profile for the JSON result, then either says that the change waits or runs the device
 * tasks and judges them together.
 */
#include "cli/CliOutput.h"

#include "cli/CliArgs.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "device/SettingsRead.h"
#include "i18n/LanguageText.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

void TextTable::Row(const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // A cell is one line: a name with a line break or a control character cannot break the
        // table or reach the terminal.
        const std::size_t start = text_.size();
        text_ += utf8::Printable(cells[c]);
        Cell cell;
        cell.end = static_cast<std::uint32_t>(text_.size());
        // The last cell of a row is neither measured nor counted into a width, so a long closing
        // text does not push the columns apart. Rows {"a", "bcd"} and {"abc"} leave a single width
        // of 1: "bcd" and "abc" both end their row.
        if (c + 1 < cells.size()) {
            cell.length =
                static_cast<std::uint32_t>(utf8::Length(std::string_view(text_).substr(start)));
            if (widths_.size() <= c) {
                widths_.resize(c + 1, 0);
            }
            widths_[c] = std::max<std::size_t>(widths_[c], cell.length);
        }
        cells_.push_back(cell);
    }
    rowEnds_.push_back(cells_.size());
}

std::string TextTable::Text(const std::string& indent) const {
    std::size_t padding = 0;
    for (const std::size_t width : widths_) {
        // Two spaces part the columns. The sum is the most padding one row can need, so the
        // reserve below covers the whole table and the string does not grow while it is filled.
        padding += width + 2;
    }
    std::string text;
    text.reserve(text_.size() + rowEnds_.size() * (indent.size() + padding + 1));
    // Both run on across rows: first is the index of the row's first cell in cells_, start the
    // byte in text_ where the next cell begins.
    std::size_t first = 0;
    std::size_t start = 0;
    for (const std::size_t rowEnd : rowEnds_) {
        const std::size_t lineStart = text.size();
        text += indent;
        for (std::size_t i = first; i < rowEnd; ++i) {
            const Cell& cell = cells_[i];
            text.append(text_, start, cell.end - start);
            start = cell.end;
            if (i + 1 < rowEnd) {
                // The unsigned subtraction cannot wrap, since Row raised the width to at least
                // this length. A cell of 3 characters in a column of 7 gets 7 - 3 + 2 = 6 spaces.
                text.append(widths_[i - first] - cell.length + 2, ' ');
            }
        }
        // An empty last cell would leave the padding before it at the line's end. The bound at
        // lineStart also keeps back() from being called on an empty string in the first row.
        while (text.size() > lineStart && text.back() == ' ') {
            text.pop_back();
        }
        text += '\n';
        first = rowEnd;
    }
    return text;
}

void PrintText(const std::string& text) {
    if (JsonOutput()) {
        JsonMessage(!text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text);
        return;
    }
    // Names and paths come from files and arguments: no control character of theirs reaches the
    // terminal (--json escapes them instead).
    if (utf8::PlainPrefix(text, true) == text.size()) {
        std::fputs(text.c_str(), stdout); // a long table is not copied to be checked
    } else {
        std::fputs(utf8::Printable(text, true).c_str(), stdout);
    }
    if (!text.empty() && text.back() != '\n') {
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

void PrintJson(const JsonWriter& json) {
    std::fputs((json.Text() + "\n").c_str(), stdout);
    std::fflush(stdout);
    JsonDocumentPrinted();
}

int FinishChange(CommandContext& context, const std::string& command, const std::string& done,
                 int task) {
    return FinishChange(context, command, done, std::vector<int>{task});
}

int FinishChange(CommandContext& context, const std::string& command, const std::string& done,
                 const std::vector<int>& tasks) {
    CliSession& session = context.session;
    const std::string profile = std::to_string(session.Profile());
    // Noted before the outcomes part, so that the early returns and the throw below all come after
    // it.
    JsonProfile(session.Profile());
    JsonSent(session.SendsToMouse());
    // Asked before SendsToMouse, which is false for a sleeping mouse too: the other way round, the
    // active profile would be reported as not active.
    if (session.MouseAsleep()) {
        // Stored and marked unsent: the next contact with the mouse awake sends it.
        JsonMouseAsleep();
        PrintText(done + " (stored in profile " + profile + ")");
        PrintText(LanguageText(kTextChangeWaitsForWake));
        return kExitOk;
    }
    if (!session.SendsToMouse()) {
        PrintText(done + " (stored in profile " + profile +
                  ", which is not the mouse's active profile: 'mousectl profile use " + profile +
                  "' sends it)");
        return kExitOk;
    }
    bool accepted = true;
    for (int task : tasks) {
        // The task stands left of &&, so it runs even after an earlier one failed. With no tasks
        // at all the change counts as accepted.
        accepted = session.RunDeviceTask(task) && accepted;
    }
    if (!accepted) {
        throw CliError(command + ": stored in profile " + profile +
                           ", but the mouse did not accept it; check the connection and run the "
                           "command again (--verbose tells more)",
                       kExitFailed);
    }
    PrintText(done);
    return kExitOk;
}

std::string DeviceNode(const std::string& path) {
    if (path.rfind("/dev/", 0) == 0) {
        return path;
    }
    const std::size_t hash = path.rfind('#');
    // A path that ends in '#' is fine here: compare may start at the string's end and finds
    // nothing equal.
    if (hash != std::string::npos && path.compare(hash + 1, 6, "hidraw") == 0) {
        return "/dev/" + path.substr(hash + 1);
    }
    return {};
}

const char* OnOffText(bool on) {
    return on ? "on" : "off";
}

std::string VersionText(int version) {
    // High byte, then low byte: 0x0213 gives 2 and 19. Bits above the lower sixteen are dropped.
    return ReceiverVersionText((version >> 8) & 0xFF, version & 0xFF);
}

std::string ConnectionName(int mode) {
    return mode == kModeCable ? "USB cable" : mode == kModeReceiver ? "2.4 GHz receiver" : "none";
}

void PrintImportChanges(const std::string& command, const std::vector<std::string>& changes) {
    for (const std::string& line : changes) {
        std::fprintf(stderr, "mousectl: %s: %s\n", command.c_str(), line.c_str());
    }
}
