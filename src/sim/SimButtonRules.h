#pragma once
// What the simulated firmware takes in a button slot and in a macro upload, as the protocol's
// tables allow them: one rule per slot kind (first byte), and the macro's slot and records. Each
// check returns why the value is refused, or an empty text when the mouse takes it.

#include "sim/SimSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simwire {

// A slot at `position` of the button table; a macro slot needs the macro uploaded for it.
std::string ButtonSlotProblem(int position, const SimButtonSlot& slot, const SimMacros& macros);

// A whole macro upload: the slot byte, then 4-byte records.
std::string MacroProblem(const std::vector<uint8_t>& upload);

} // namespace simwire
