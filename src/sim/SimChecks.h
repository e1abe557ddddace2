#pragma once
// The simulated firmware's own frame checks: the 8-bit sum of a command report's data bytes and
// the CRC-16/MODBUS of an upgrade block.

#include <cstddef>
#include <cstdint>

namespace simwire {

// Sum modulo 256 of the 27 data bytes (positions 4..30 of the 64-byte report).
uint8_t DataSum(const uint8_t* report);

// CRC-16/MODBUS (polynomial 0x8005 reflected, initial 0xFFFF, no final inversion), from a
// table computed at compile time.
uint16_t ModbusCrc(const uint8_t* data, std::size_t length);

} // namespace simwire
