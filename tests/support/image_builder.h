// A small assembler for Glulx test images: header with checksum, ROM and RAM
// placement, function headers, instructions with explicit operand modes,
// labels with fix-ups, data and strings.
//
//   ImageBuilder b;
//   b.func("main", Locals::args(2));
//   b.op(Op::add, {Opnd::c(1), Opnd::local(0), Opnd::stack()});
//   b.op(Op::jz, {Opnd::stack(), Opnd::to("done")});
//   b.label("done");
//   b.op(Op::return_, {Opnd::c(0)});
//   b.startRam();
//   b.label("counter");
//   b.word(0);
//   std::vector<uint8_t> image = b.finish();
//
// Addresses are absolute VM addresses; the cursor starts right after the
// 36-byte header.  Problems (unknown label, a value that does not fit its
// operand width) are reported as test failures.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vm/opcodes.h"

// Opcode numbers, as the VM names them: Op::add, Op::return_, ...
namespace Op = Opcode;

// How an operand's value is completed once labels are known.
enum class Fixup : uint8_t {
    none,
    branch,       // relative branch offset: target - (address after instruction) + 2
    absolute,     // the label's address
    ramRelative,  // the label's address - RamStart
};

// One operand: its mode nibble and data bytes (0, 1, 2 or 4).
struct Opnd {
    static constexpr int kAuto = -1;

    uint8_t mode = 0;
    int bytes = 0;
    uint32_t value = 0;
    Fixup fixup = Fixup::none;
    std::string label;

    // Constant (modes 0-3).  Automatic width picks the smallest encoding
    // that sign-extends back to v (mode 0 for 0); bytes 0 forces mode 0.
    static Opnd c(int64_t v, int bytes = kAuto);
    // Contents of an address (modes 5-7).
    static Opnd addr(uint32_t a, int bytes = kAuto);
    // Local variable at a byte offset (modes 9-11).
    static Opnd local(uint32_t byteOffset, int bytes = kAuto);
    // Contents of RamStart + offset (modes 13-15).
    static Opnd ram(uint32_t offset, int bytes = kAuto);
    // Push or pop the stack (mode 8).
    static Opnd stack();
    // Store operand that throws the result away (mode 0).
    static Opnd discard();
    // Any mode nibble with the given data bytes (for refused modes 4, 12).
    static Opnd raw(uint8_t mode, uint32_t value = 0, int bytes = 0);

    // Branch offset to a label, as a constant of the given width.
    static Opnd to(const std::string &label, int bytes = 4);
    // The label's address as a constant (function and string operands).
    static Opnd cAddr(const std::string &label, int bytes = 4);
    // Contents at the label's address, by absolute mode (5-7) or by
    // RamStart-relative mode (13-15).
    static Opnd at(const std::string &label, int bytes = 4);
    static Opnd ramAt(const std::string &label, int bytes = 4);
};

// A function header: type byte 0xC0 (arguments on the stack) or 0xC1
// (arguments in locals) and its (size, count) pairs; the ending (0, 0) pair
// is added when the header is written.
struct Locals {
    uint8_t type = 0xC1;
    std::vector<std::pair<uint8_t, uint8_t>> pairs;

    static Locals args(unsigned count);       // 0xC1, `count` 4-byte locals
    static Locals stackArgs(unsigned count);  // 0xC0, `count` 4-byte locals
    static Locals format(uint8_t type, std::vector<std::pair<uint8_t, uint8_t>> pairs);
};

struct ImageBuilder {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(36, 0);
    uint32_t ramStart = 0;     // 0: where startRam() was called, else after everything
    uint32_t extStart = 0;     // 0: end of the data, rounded up to 256
    uint32_t endMem = 0;       // 0: ExtStart
    uint32_t stackSize = 0x1000;
    uint32_t version = 0x00030102;
    uint32_t startFunc = 0;    // 0: the label "main", else the first function
    uint32_t stringTable = 0;
    std::string startLabel, stringTableLabel;

    struct Patch {
        uint32_t at;              // where the value goes
        int bytes;                // 1, 2 or 4
        Fixup fixup;
        std::string label;
        uint32_t instructionEnd;  // for branch offsets
    };
    std::map<std::string, uint32_t> labels;
    std::vector<Patch> patches;
    uint32_t firstFunc = 0;

    uint32_t here() const { return uint32_t(bytes.size()); }
    void label(const std::string &name);
    uint32_t address(const std::string &name) const;  // a defined label

    // Placement.
    void at(uint32_t address);   // pad with zeros up to address
    void align(uint32_t n);
    void startRam();             // pad to a multiple of 256 and start RAM there
    void startRam(uint32_t address);

    // Code.
    void func(const Locals &locals);
    void func(const std::string &name, const Locals &locals);
    // An instruction; opcodeBytes 0 picks the shortest encoding, else 1, 2 or 4.
    void op(uint32_t opcode, std::initializer_list<Opnd> operands = {}, int opcodeBytes = 0);
    void op(uint32_t opcode, const std::vector<Opnd> &operands, int opcodeBytes = 0);

    // Data.
    void byte(uint8_t v);
    void data(std::initializer_list<uint8_t> values);
    void data(const std::vector<uint8_t> &values);
    void word16(uint32_t v);
    void word(uint32_t v);
    void wordOf(const std::string &label);  // the label's address, fixed up
    void zeros(uint32_t n);
    // A word of 0 under each label, in order: the words a story writes its
    // results to.
    void zeroWords(std::initializer_list<const char *> names);
    void cstring(const std::string &text);                 // 0xE0, text, 0
    void compressedString(const std::vector<uint8_t> &bits);  // 0xE1, bits as given

    // Resolves labels, lays out RAM and writes the header with its checksum.
    std::vector<uint8_t> finish() const;
};

// Opcode bytes in the 1-, 2- or 4-byte encoding.
std::vector<uint8_t> encodeOpcode(uint32_t opcode, int bytes = 0);
// Big-endian word of an image.
uint32_t readWord(const std::vector<uint8_t> &image, uint32_t at);
// Recomputes the checksum word after a test changed the header or ROM.
void fixChecksum(std::vector<uint8_t> &image);
