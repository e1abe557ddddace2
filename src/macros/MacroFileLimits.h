#pragma once
// A macro read from a file held to what the macro page lets the user set, before it is stored:
// play and delay modes the page does not offer become its defaults, counts and delays are
// brought into range, events of no known kind or for no key or button are left out. Each change
// is told in one line that names the file's own attribute.

#include "macros/MacroFile.h"

#include <string>
#include <vector>

// Changes `macro` in place; `deviceType` decides the largest play count. Returns the lines.
std::vector<std::string> LimitImportedMacro(FileMacro& macro, int deviceType);
