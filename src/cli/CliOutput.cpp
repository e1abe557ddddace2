#include "cli/CliOutput.h"

#include "cli/CliArgs.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "device/HidDeviceManager.h"
#include "device/SettingsRead.h"
#include "platform/Utf8.h"

#include <cstdio>

void TextTable::Row(std::vector<std::string> cells) {
    // A cell is one line: a name with a line break or a control character cannot break the
    // table or reach the terminal.
    for (std::string& cell : cells) {
        cell = utf8::Printable(cell);
    }
    rows_.push_back(std::move(cells));
}

std::string TextTable::Text(const std::string& indent) const {
    // Each cell's width is counted once; lines are built in place (a table may have a thousand).
    std::vector<std::vector<std::size_t>> lengths;
    lengths.reserve(rows_.size());
    std::vector<std::size_t> widths;
    std::size_t bytes = 0;
    for (const auto& row : rows_) {
        std::vector<std::size_t>& rowLengths = lengths.emplace_back();
        rowLengths.reserve(row.size());
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::size_t length = c + 1 < row.size() ? utf8::Length(row[c]) : 0;
            rowLengths.push_back(length);
            if (c + 1 < row.size()) {
                if (widths.size() <= c) {
                    widths.resize(c + 1, 0);
                }
                widths[c] = std::max(widths[c], length);
            }
            bytes += row[c].size();
        }
    }
    std::string text;
    text.reserve(bytes + rows_.size() * (indent.size() + 1) +
                 rows_.size() * (widths.size() * 2 + 1) + 64);
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto& row = rows_[r];
        const std::size_t lineStart = text.size();
        text += indent;
        for (std::size_t c = 0; c < row.size(); ++c) {
            text += row[c];
            if (c + 1 < row.size()) {
                text.append(widths[c] - lengths[r][c] + 2, ' ');
            }
        }
        while (text.size() > lineStart && text.back() == ' ') {
            text.pop_back();
        }
        text += '\n';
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
    std::fputs(utf8::Printable(text, true).c_str(), stdout);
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
    JsonProfile(session.Profile());
    JsonSent(session.SendsToMouse());
    if (!session.SendsToMouse()) {
        PrintText(done + " (stored in profile " + profile +
                  ", which is not the mouse's active profile: 'mousectl profile use " + profile +
                  "' sends it)");
        return kExitOk;
    }
    bool accepted = true;
    for (int task : tasks) {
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
    if (hash != std::string::npos && path.compare(hash + 1, 6, "hidraw") == 0) {
        return "/dev/" + path.substr(hash + 1);
    }
    return {};
}

const char* OnOffText(bool on) {
    return on ? "on" : "off";
}

std::string VersionText(int version) {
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
