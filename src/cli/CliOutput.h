#pragma once
// Printing for the commands: aligned text tables, JSON documents, and the closing line of a
// change that says what was stored and whether the mouse took it.

#include <cstdint>
#include <string>
#include <vector>

class CliSession;
class JsonWriter;
struct CommandContext;

// Rows of cells printed in aligned columns (widths counted in characters, not bytes); the
// last column is never padded.
class TextTable {
public:
    void Row(const std::vector<std::string>& cells);
    std::string Text(const std::string& indent = "") const;

private:
    // Cells are kept one after another in one string: a table of a thousand rows is a few
    // allocations, not five thousand.
    struct Cell {
        std::uint32_t end = 0;    // past the cell's last byte in text_
        std::uint32_t length = 0; // characters, counted once
    };
    std::string text_;
    std::vector<Cell> cells_;
    std::vector<std::size_t> rowEnds_; // past each row's last cell in cells_
    std::vector<std::size_t> widths_;  // the widest cell of each column but a row's last
};

void PrintText(const std::string& text);
// The values an import changed to ones the mouse takes, one line each on standard error.
void PrintImportChanges(const std::string& command, const std::vector<std::string>& changes);
void PrintJson(const JsonWriter& json);

// After a change of the store: runs the device task (when the profile is the mouse's) and
// prints `done` with where it went. Throws CliError (status 1) when the mouse refused.
int FinishChange(CommandContext& context, const std::string& command, const std::string& done,
                 int task);
// The same for a change that needs several tasks, all attempted.
int FinishChange(CommandContext& context, const std::string& command, const std::string& done,
                 const std::vector<int>& tasks);

// The device node of an interface path: the path itself when it is one (the hidraw backend names
// the node), else the node a udev-built interface path ends with ("...#hidraw3" gives
// "/dev/hidraw3"); empty when there is none (the simulated mouse).
std::string DeviceNode(const std::string& path);

// "on" / "off".
const char* OnOffText(bool on);

// A 16-bit version as the window shows it ("1.05" for 0x0105).
std::string VersionText(int version);
// "USB cable" / "2.4 GHz receiver" for a connection mode.
std::string ConnectionName(int mode);
