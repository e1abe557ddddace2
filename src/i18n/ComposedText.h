#pragma once
// Texts composed from a language text and values: "%s" filling, and the bidirectional isolation
// that keeps a number with its unit ("100%", "800 DPI", "V1.02") in reading order inside a
// right-to-left sentence.

#include <string>
#include <string_view>

// The pattern with its first "%s" replaced by `value` (the pattern as it is without one).
std::string FillText(std::string pattern, std::string_view value);

// `text` wrapped in LEFT-TO-RIGHT ISOLATE … POP DIRECTIONAL ISOLATE: laid out left to right as one
// unit whatever surrounds it. Empty text stays empty.
std::string IsolateLtr(std::string_view text);

// True for a language written right to left (Arabic, Hebrew, Persian, Urdu).
bool IsRightToLeftLanguage(int languageId);
// A number with its unit as it goes into a composed text: isolated left to right while the
// current language is written right to left, as it is otherwise.
std::string LtrRun(std::string_view text);
// "<label>: <value>" with the value kept in reading order (LtrRun).
std::string LabelledValue(std::string_view label, std::string_view value);
