#pragma once
// A small streaming JSON writer for the machine-readable output: objects, arrays, strings with
// full escaping, integers and booleans, written compactly on one line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The name of the next member (inside an object only).
    JsonWriter& Key(std::string_view name);

    JsonWriter& String(std::string_view text);
    JsonWriter& Int(int64_t value);
    // A number with `decimals` digits after the point (C locale).
    JsonWriter& Fixed(double value, int decimals);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // Key and value in one call.
    JsonWriter& Member(std::string_view name, std::string_view text) {
        return Key(name).String(text);
    }
    JsonWriter& Member(std::string_view name, const char* text) { return Key(name).String(text); }
    JsonWriter& Member(std::string_view name, const std::string& text) {
        return Key(name).String(text);
    }
    JsonWriter& Member(std::string_view name, int value) { return Key(name).Int(value); }
    JsonWriter& Member(std::string_view name, int64_t value) { return Key(name).Int(value); }
    JsonWriter& Member(std::string_view name, bool value) { return Key(name).Bool(value); }

    const std::string& Text() const { return out_; }

    // The text as a JSON string literal, quotes included. Control characters, quotes and
    // backslashes are escaped; bytes that are not valid UTF-8 become U+FFFD.
    static std::string Quote(std::string_view text);

private:
    void BeforeValue();

    std::string out_;
    // One entry per open container: whether it already holds an element.
    std::vector<bool> hasElement_;
    bool afterKey_ = false;
};
