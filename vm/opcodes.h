// Glulx opcode numbers: the instructions the compiler translates, its two
// private opcodes, and the one output instruction it refuses by name.
// Names that clash with C++ keywords carry a trailing underscore.
#pragma once

#include <cstdint>

namespace Opcode {
constexpr uint32_t nop = 0x00;
constexpr uint32_t add = 0x10, sub = 0x11, mul = 0x12, div = 0x13, mod = 0x14, neg = 0x15;
constexpr uint32_t bitand_ = 0x18, bitor_ = 0x19, bitxor_ = 0x1A, bitnot = 0x1B;
constexpr uint32_t shiftl = 0x1C, sshiftr = 0x1D, ushiftr = 0x1E;
constexpr uint32_t jump = 0x20, jz = 0x22, jnz = 0x23, jeq = 0x24, jne = 0x25, jlt = 0x26,
                   jge = 0x27, jgt = 0x28, jle = 0x29, jltu = 0x2A, jgeu = 0x2B, jgtu = 0x2C,
                   jleu = 0x2D;
constexpr uint32_t call = 0x30, return_ = 0x31, catch_ = 0x32, throw_ = 0x33, tailcall = 0x34;
constexpr uint32_t copy = 0x40, copys = 0x41, copyb = 0x42, sexs = 0x44, sexb = 0x45;
constexpr uint32_t aload = 0x48, aloads = 0x49, aloadb = 0x4A, aloadbit = 0x4B;
constexpr uint32_t astore = 0x4C, astores = 0x4D, astoreb = 0x4E, astorebit = 0x4F;
constexpr uint32_t stkcount = 0x50, stkpeek = 0x51, stkswap = 0x52, stkroll = 0x53,
                   stkcopy = 0x54;
constexpr uint32_t streamchar = 0x70, streamnum = 0x71, streamstr = 0x72, streamunichar = 0x73;
constexpr uint32_t gestalt = 0x100, debugtrap = 0x101, getmemsize = 0x102, setmemsize = 0x103,
                   jumpabs = 0x104;
constexpr uint32_t random = 0x110, setrandom = 0x111;
constexpr uint32_t quit = 0x120, verify = 0x121, restart = 0x122, save = 0x123, restore = 0x124,
                   saveundo = 0x125, restoreundo = 0x126, protect = 0x127;
constexpr uint32_t glk = 0x130;
constexpr uint32_t getstringtbl = 0x140, setstringtbl = 0x141, getiosys = 0x148, setiosys = 0x149;
constexpr uint32_t linearsearch = 0x150, binarysearch = 0x151, linkedsearch = 0x152;
constexpr uint32_t callf = 0x160, callfi = 0x161, callfii = 0x162, callfiii = 0x163;
constexpr uint32_t vell_setcacheram = 0x7940, vell_prunecache = 0x7941;
}  // namespace Opcode
