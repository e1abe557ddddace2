#pragma once
// Reading a command's words: numbers in a range, colours, on/off words and choices from a
// table, each failing with a one-line message that names the command and what was expected.

#include "platform/AtomicFile.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed =
    1; // the mouse, a file or the store refused; the message says which
inline constexpr int kExitUsage = 2; // a wrong command or argument

// A wrong argument or a refused request: the message is the whole line shown to the user,
// without the program name. Thrown inside the command line program only and caught in main.
class CliError : public std::runtime_error {
public:
    explicit CliError(const std::string& message, int status = kExitUsage)
        : std::runtime_error(message), status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};

// The words of one command, taken from left to right. `name` ("dpi set") starts each message.
class CliArgs {
public:
    CliArgs(std::string name, std::vector<std::string> words);

    const std::string& Name() const { return name_; }
    bool Empty() const { return next_ >= words_.size(); }
    std::size_t Left() const { return words_.size() - next_; }
    // The next word without taking it; empty at the end.
    std::string Peek() const;

    // The next word; `what` names it in the message when it is missing.
    std::string Word(const std::string& what);
    // A decimal integer (an optional sign and digits only).
    int Int(const std::string& what);
    // An integer that must lie in [low, high].
    int IntIn(const std::string& what, int low, int high);
    // RRGGBB or #RRGGBB as a colour value with red in the low byte, as the store keeps it.
    int Colour(const std::string& what);
    // "on"/"off" (also yes/no, true/false, 1/0).
    bool OnOff(const std::string& what);
    // The name of a file to read: a regular file of at most maxBytes bytes, else a refusal
    // (status 1) that says what the file is ("does not exist", "is not a regular file", ...).
    std::string InputFile(const std::string& what, std::size_t maxBytes);
    // The name of a file to write: refused (status 1) when a folder, device, FIFO or socket is
    // there or its folder cannot take it, before anything is written or the mouse is asked.
    std::string OutputFile(const std::string& what);
    // The same check on the word `ahead` places after the next one, without taking any word.
    void ExpectOutputFile(const std::string& what, std::size_t ahead) const;
    // The refusal of a write that failed (status 1): "<name>: <path> is a folder; ...".
    [[noreturn]] void FailWrite(const std::string& path, FileWrite why) const;
    // Everything left joined by single spaces (names with spaces need no quotes).
    std::string Rest(const std::string& what);
    // Rest() as a name to store: refused when empty (or blanks only) or not valid UTF-8 (a name
    // the store could not give back as it was typed).
    std::string NameText(const std::string& what);

    // Checks, without taking it, that the next word is a whole number (commands check their
    // syntax before they look for the mouse).
    void ExpectInt(const std::string& what) const;

    // Fails when words are left over.
    void End();

    // A message for this command: "<name>: <text>".
    [[noreturn]] void Fail(const std::string& text) const;

private:
    std::string name_;
    std::vector<std::string> words_;
    std::size_t next_ = 0;
};

// Parsing of single texts, shared with the global options.
std::optional<int> ParseInt(const std::string& text);
std::optional<int> ParseColour(const std::string& text);
std::optional<bool> ParseOnOff(const std::string& text);
// The stored colour (red in the low byte) as RRGGBB.
std::string ColourText(int colour);
// Lower case with everything but letters, digits and '+' removed: how typed names are compared.
std::string FoldName(const std::string& text);
// A shown name as a word to type: lower case, other characters between words become one '-'
// ("Play/Pause" gives "play-pause").
std::string NameWord(const std::string& text);
