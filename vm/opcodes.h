// Glulx opcode numbers: the instructions the compiler translates and its two
// private opcodes, from the one list in opcodes.def, and the one output
// instruction it refuses by name.
#pragma once

#include <cstdint>

namespace Opcode {
#define OPCODE(name, number, shape, operation, ends) constexpr uint32_t name = number;
#include "vm/opcodes.def"
#undef OPCODE
// Unicode output: refused by the compiler, but a saved stack may hold the
// stub of its filter call.
constexpr uint32_t streamunichar = 0x73;
}  // namespace Opcode
