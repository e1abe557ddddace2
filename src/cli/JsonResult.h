#pragma once
// Under --json every command prints one JSON document on standard output. The reading
// commands write their own (started with JsonDocument); every other command's result becomes
// the result document: the command, whether it succeeded, the profile and the values it
// stored, whether the mouse was sent the change, and its message lines. docs/mousectl-json.md
// describes every document.

#include "cli/Json.h"

#include <cstdint>
#include <string>

inline constexpr int kJsonSchemaVersion = 1;

// Called once by main before the command runs.
void BeginJsonResult(bool json, const std::string& command);
bool JsonOutput();

// A document's first members: {"schema_version":1,"command":"..." — the caller adds the rest
// and ends the object.
JsonWriter JsonDocument();

// What a command stored, under the names the store gives them ("dpi_group1_value"), or the
// names docs/mousectl-json.md lists for buttons, lighting, macros and profiles.
void JsonStored(const std::string& name, int64_t value);
void JsonStored(const std::string& name, const std::string& value);
void JsonProfile(int profile);
// Whether the change went to the mouse (false: stored in a profile the mouse is not using).
void JsonSent(bool sent);
// The change was held back because the mouse sleeps behind its receiver (it goes out when the
// mouse wakes).
void JsonMouseAsleep();
// A line of the command's text result, kept as the document's message.
void JsonMessage(const std::string& line);
// Marks that the command printed a document of its own.
void JsonDocumentPrinted();

// Prints the result document unless the command printed its own; with `error` non-empty the
// document says the command failed.
void EndJsonResult(const std::string& error = {});
