/*
 * Takes a command's words one at a time and turns them into numbers, colours, switches, file names
 * and text. The free parsers report bad input as an empty optional; the CliArgs methods wrap them
 * and throw a CliError that starts with the command's name. A single cursor, next_, is shared by
 * the methods: the taking ones move it forward past a word, while Peek and the Expect checks leave
 * it in place. Order therefore matters: a command takes its arguments from left to right and calls
 * End last to refuse leftovers.
 */
#include "cli/CliArgs.h"

#include "platform/FileRead.h"
#include "platform/Utf8.h"

#include <cctype>
#include <climits>
#include <cstdio>

// Accepts magnitudes up to INT_MAX with either sign, so -2147483648 is refused although an int
// could hold it.
std::optional<int> ParseInt(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Catches both an empty text and a lone sign, which would otherwise come out as 0.
    if (i == text.size()) {
        return std::nullopt;
    }
    long long value = 0;
    for (; i < text.size(); ++i) {
        // The cast is needed because isdigit is undefined for negative char values, which UTF-8
        // bytes can be.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
        // Testing after each digit keeps value small enough that the next multiplication by ten
        // cannot overflow long long, however long the text is.
        if (value > INT_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

// Reads the digits as RRGGBB, then swaps the byte order. "#FF8000" gives red 255, green 128 and
// blue 0, returned as 255 + 128 * 256 = 33023.
std::optional<int> ParseColour(const std::string& text) {
    std::string digits = text;
    if (!digits.empty() && digits[0] == '#') {
        digits.erase(0, 1);
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.erase(0, 2);
    }
    // The length is tested after one prefix is removed, so "0x1234" is refused: it has six
    // characters but only four digits remain.
    if (digits.size() != 6) {
        return std::nullopt;
    }
    int rgb = 0;
    for (char c : digits) {
        // Maps a hex digit of either case to 0..15, for example 'c' to 12, and anything else to
        // -1.
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
        if (d < 0) {
            return std::nullopt;
        }
        rgb = rgb * 16 + d;
    }
    const int red = (rgb >> 16) & 0xFF;
    const int green = (rgb >> 8) & 0xFF;
    const int blue = rgb & 0xFF;
    return red | (green << 8) | (blue << 16);
}

// The reverse of ParseColour: 33023 becomes "FF8000". The masks hold each part to two digits, so
// six characters and the terminator fit in the buffer.
std::string ColourText(int colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

std::optional<bool> ParseOnOff(const std::string& text) {
    // Folding first makes case and punctuation irrelevant, so "ON." counts as on.
    const std::string word = FoldName(text);
    if (word == "on" || word == "yes" || word == "true" || word == "1") {
        return true;
    }
    if (word == "off" || word == "no" || word == "false" || word == "0") {
        return false;
    }
    return std::nullopt;
}

std::string FoldName(const std::string& text) {
    std::string folded;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept so that names in UTF-8 do not lose their non-ASCII letters.
        // Spaces and dashes go, so "Play/Pause" and "play-pause" both fold to "playpause".
        if (std::isalnum(byte) || c == '+' || byte >= 0x80) {
            folded += static_cast<char>(std::tolower(byte));
        }
    }
    return folded;
}

std::string NameWord(const std::string& text) {
    std::string word;
    bool gap = false;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '+' || byte >= 0x80) {
            // A separator is only remembered until the next kept character arrives. Runs of
            // separators thus give one '-', and those at the start or end give none: " Play /
            // Pause " becomes "play-pause".
            if (gap && !word.empty()) {
                word += '-';
            }
            word += static_cast<char>(std::tolower(byte));
            gap = false;
        } else {
            gap = true;
        }
    }
    return word;
}

CliArgs::CliArgs(std::string name, std::vector<std::string> words)
    : name_(std::move(name)), words_(std::move(words)) {}

std::string CliArgs::Peek() const {
    // An empty result can also mean that the next word is itself empty; Empty() tells the two
    // apart.
    return Empty() ? std::string() : words_[next_];
}

void CliArgs::Fail(const std::string& text) const {
    // Uses CliError's default status, kExitUsage; refusals about files throw with kExitFailed
    // instead.
    throw CliError(name_ + ": " + text);
}

std::string CliArgs::Word(const std::string& what) {
    if (Empty()) {
        Fail("missing " + what);
    }
    // Fail never returns, so the index is valid here. Moving only after an Empty() test keeps
    // next_ from passing the end, which Left() relies on for its unsigned subtraction.
    return words_[next_++];
}

std::string CliArgs::InputFile(const std::string& what, std::size_t maxBytes) {
    const std::string path = Word(what);
    std::string content;
    // The file is read in full just to prove that it can be; the content is dropped and the caller
    // gets the path only.
    const FileRead read = ReadBoundedFile(path, maxBytes, content);
    if (read != FileRead::kDone) {
        throw CliError(name_ + ": " + path + " " + DescribeFileRead(read, maxBytes), kExitFailed);
    }
    return path;
}

std::string CliArgs::OutputFile(const std::string& what) {
    // Checks before taking, so a refused path is still the next word when the exception leaves.
    ExpectOutputFile(what, 0);
    return Word(what);
}

void CliArgs::ExpectOutputFile(const std::string& what, std::size_t ahead) const {
    // With two words left, ahead may be 0 or 1; 2 would index past the end.
    if (Left() <= ahead) {
        Fail("missing " + what);
    }
    const std::string& path = words_[next_ + ahead];
    const FileWrite check = CheckWriteTarget(path);
    if (check != FileWrite::kDone) {
        FailWrite(path, check);
    }
}

void CliArgs::FailWrite(const std::string& path, FileWrite why) const {
    // In these two cases something already exists at the path, so the message adds that it was
    // left alone.
    const bool leftAsItWas = why == FileWrite::kFolder || why == FileWrite::kSpecialFile;
    throw CliError(name_ + ": " + path + " " + DescribeFileWrite(why) +
                       (leftAsItWas ? "; it was left as it was, nothing was written"
                                    : "; nothing was written"),
                   kExitFailed);
}

int CliArgs::Int(const std::string& what) {
    const std::string word = Word(what);
    const std::optional<int> value = ParseInt(word);
    if (!value) {
        Fail(what + " must be a whole number, got '" + word + "'");
    }
    return *value;
}

int CliArgs::IntIn(const std::string& what, int low, int high) {
    const std::string word = Word(what);
    const std::optional<int> value = ParseInt(word);
    // The empty optional must be tested first, since the comparisons dereference it.
    if (!value || *value < low || *value > high) {
        Fail(what + " must be " + std::to_string(low) + ".." + std::to_string(high) + ", got " +
             (value ? word : "'" + word + "'"));
    }
    return *value;
}

int CliArgs::Colour(const std::string& what) {
    const std::string word = Word(what);
    const std::optional<int> colour = ParseColour(word);
    if (!colour) {
        Fail(what + " must be six hex digits RRGGBB, got '" + word + "'");
    }
    return *colour;
}

bool CliArgs::OnOff(const std::string& what) {
    const std::string word = Word(what);
    const std::optional<bool> value = ParseOnOff(word);
    if (!value) {
        Fail(what + " must be on or off, got '" + word + "'");
    }
    return *value;
}

std::string CliArgs::Rest(const std::string& what) {
    if (Empty()) {
        Fail("missing " + what);
    }
    std::string joined;
    while (!Empty()) {
        // Tests the text so far, not the word count, so empty words at the front add no space.
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += words_[next_++];
    }
    return joined;
}

std::string CliArgs::NameText(const std::string& what) {
    const std::string name = Rest(what);
    // Rest refuses only a lack of words; a quoted empty or blank argument gets through it and is
    // caught here. Blanks around a real name are kept.
    if (name.find_first_not_of(" \t") == std::string::npos) {
        Fail(what + " must not be empty");
    }
    if (!utf8::IsValid(name)) {
        Fail(what + " is not valid UTF-8 text");
    }
    return name;
}

void CliArgs::ExpectInt(const std::string& what) const {
    if (Empty()) {
        Fail("missing " + what);
    }
    // Uses the same parser and messages as Int, so a word that passes here will also pass when Int
    // takes it later.
    if (!ParseInt(words_[next_])) {
        Fail(what + " must be a whole number, got '" + words_[next_] + "'");
    }
}

void CliArgs::End() {
    if (!Empty()) {
        // Names only the first leftover word.
        Fail("unexpected '" + words_[next_] + "'");
    }
}
