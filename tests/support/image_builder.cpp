/*
 * Builds Glulx test images in memory: Opnd factories choose a mode nibble and data width for each
 * operand, reporting misfits as test failures but still building the operand. ImageBuilder appends
 * bytes at a cursor, records label addresses and leaves zeroed placeholders with patch records for
 * label operands, so labels may be defined before or after use. finish works on a copy: it lays
 * out RamStart and ExtStart, fills every patch, writes the header and recomputes the checksum, so
 * it can be called again after more building.
 */
#include "tests/support/image_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Smallest width that sign-extends back to s: 0 takes width 0 (mode 0), -1 takes one byte (0xFF),
// and 200 takes two because it exceeds 127.
int shortestSigned(int32_t s) {
    if (s == 0) return 0;
    if (s >= -128 && s <= 127) return 1;
    if (s >= -32768 && s <= 32767) return 2;
    return 4;
}

// Address-like operands are read unsigned and have no zero-width mode, so 0 still takes one byte;
// 0x100 takes two.
int shortestUnsigned(uint32_t v) {
    if (v <= 0xFF) return 1;
    if (v <= 0xFFFF) return 2;
    return 4;
}

// Mode nibble for a width within a family whose 1-byte mode is `base`
// (constants: base 1, so width 0 is mode 0).
uint8_t modeFor(uint8_t base, int bytes) {
    // Widths 1, 2 and 4 give base, base+1 and base+2; with the local family (base 9), two bytes
    // gives mode 10. Any other width falls to base+2.
    switch (bytes) {
    case 0: return 0;
    case 1: return base;
    case 2: return uint8_t(base + 1);
    default: return uint8_t(base + 2);
    }
}

// Whether v fits `bytes` data bytes, read either signed or unsigned.
bool fits(int64_t v, int bytes) {
    // Four bytes accept -2^31 through 0xFFFFFFFF; one or two bytes accept the signed minimum up to
    // the unsigned maximum, so one byte takes -128 through 255.
    if (bytes == 4) return v >= -(int64_t(1) << 31) && v <= 0xFFFFFFFFll;
    if (bytes == 0) return v == 0;
    const int64_t span = int64_t(1) << (8 * bytes);
    return v >= -span / 2 && v < span;
}

bool validWidth(int bytes) { return bytes == 1 || bytes == 2 || bytes == 4; }

Opnd make(uint8_t mode, int bytes, uint32_t value, Fixup fixup = Fixup::none,
          const std::string &label = "") {
    Opnd o;
    o.mode = mode;
    o.bytes = bytes;
    o.value = value;
    o.fixup = fixup;
    o.label = label;
    return o;
}

Opnd sized(uint8_t base, uint32_t v, int bytes, const char *what) {
    // An automatic width uses the unsigned shortest encoding; a misfit is reported, yet the
    // operand is returned and putBE later keeps only its low bytes.
    if (bytes == Opnd::kAuto) bytes = shortestUnsigned(v);
    if (!validWidth(bytes) || !fits(v, bytes)) {
        ADD_FAILURE() << what << " operand " << v << " does not fit " << bytes << " bytes";
    }
    return make(modeFor(base, bytes), bytes, v);
}

// The value stays 0 until finish resolves the label.
Opnd labelled(uint8_t base, Fixup fixup, const std::string &label, int bytes) {
    if (!validWidth(bytes)) ADD_FAILURE() << "label operand width " << bytes;
    return make(modeFor(base, bytes), bytes, 0, fixup, label);
}

// Writes in place, so `out` must already reach at+bytes; only the low bytes of v are kept, e.g.
// 0x1234 in one byte writes 0x34.
void putBE(std::vector<uint8_t> &out, uint32_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) out[at + i] = uint8_t(v >> (8 * (bytes - 1 - i)));
}

// Rounds up to a multiple of 256: 300 gives 512, and 256 stays 256.
uint32_t roundUp256(uint32_t v) { return (v + 255) & ~uint32_t(255); }

}  // namespace

Opnd Opnd::c(int64_t v, int bytes) {
    // s reinterprets v as 32 bits, so 0xFFFFFFFF with an automatic width becomes -1 and takes one
    // byte; v is accepted if it fits the width read either signed or unsigned.
    const int32_t s = int32_t(uint32_t(v));
    if (bytes == kAuto) bytes = shortestSigned(s);
    const bool inRange = fits(v, 4) && (fits(s, bytes) || fits(uint32_t(v), bytes));
    // Unlike the address families, width 0 is allowed here, but only for 0, since fits needs the
    // value to be 0 at that width.
    if ((bytes != 0 && !validWidth(bytes)) || !inRange) {
        ADD_FAILURE() << "constant " << v << " does not fit " << bytes << " bytes";
    }
    return make(modeFor(1, bytes), bytes, uint32_t(v));
}
Opnd Opnd::addr(uint32_t a, int bytes) { return sized(5, a, bytes, "address"); }
Opnd Opnd::local(uint32_t byteOffset, int bytes) { return sized(9, byteOffset, bytes, "local"); }
Opnd Opnd::ram(uint32_t offset, int bytes) { return sized(13, offset, bytes, "RAM"); }
Opnd Opnd::stack() { return make(8, 0, 0); }
Opnd Opnd::discard() { return make(0, 0, 0); }
// Only the low nibble of `mode` is kept, and `bytes` is not checked.
Opnd Opnd::raw(uint8_t mode, uint32_t value, int bytes) { return make(mode & 15, bytes, value); }
Opnd Opnd::to(const std::string &label, int bytes) {
    return labelled(1, Fixup::branch, label, bytes);
}
Opnd Opnd::cAddr(const std::string &label, int bytes) {
    return labelled(1, Fixup::absolute, label, bytes);
}
Opnd Opnd::at(const std::string &label, int bytes) {
    return labelled(5, Fixup::absolute, label, bytes);
}
Opnd Opnd::ramAt(const std::string &label, int bytes) {
    return labelled(13, Fixup::ramRelative, label, bytes);
}

Locals Locals::args(unsigned count) {
    return format(0xC1, count ? std::vector<std::pair<uint8_t, uint8_t>>{{4, uint8_t(count)}}
                              : std::vector<std::pair<uint8_t, uint8_t>>{});
}
Locals Locals::stackArgs(unsigned count) {
    Locals l = args(count);
    // Same pairs as args; only the type byte changes.
    l.type = 0xC0;
    return l;
}
Locals Locals::format(uint8_t type, std::vector<std::pair<uint8_t, uint8_t>> pairs) {
    Locals l;
    l.type = type;
    l.pairs = std::move(pairs);
    return l;
}

std::vector<uint8_t> encodeOpcode(uint32_t opcode, int bytes) {
    // Width 0 picks the shortest form: below 0x80 one byte, below 0x4000 two bytes tagged 0x80,
    // else four tagged 0xC0; 0x104 becomes 0x81 0x04.
    if (bytes == 0) bytes = opcode < 0x80 ? 1 : opcode < 0x4000 ? 2 : 4;
    switch (bytes) {
    case 1:
        if (opcode >= 0x80) ADD_FAILURE() << "opcode " << opcode << " needs more than 1 byte";
        return {uint8_t(opcode)};
    case 2:
        if (opcode >= 0x4000) ADD_FAILURE() << "opcode " << opcode << " needs 4 bytes";
        return {uint8_t(0x80 | (opcode >> 8)), uint8_t(opcode)};
    case 4:
        if (opcode >= 0x10000000) ADD_FAILURE() << "opcode " << opcode << " too large";
        return {uint8_t(0xC0 | (opcode >> 24)), uint8_t(opcode >> 16), uint8_t(opcode >> 8),
                uint8_t(opcode)};
    default:
        ADD_FAILURE() << "opcode width " << bytes;
        return {};
    }
}

void fixChecksum(std::vector<uint8_t> &image) {
    // Sums big-endian words from 0 up to ExtStart or the image end, whichever comes first,
    // wrapping modulo 2^32 and skipping the checksum word at 32; shorter images are left
    // unchanged.
    if (image.size() < 36) return;
    const uint32_t extStart = readWord(image, 12);
    uint32_t sum = 0;
    for (uint32_t at = 0; at + 4 <= extStart && at + 4 <= image.size(); at += 4) {
        if (at != 32) sum += readWord(image, at);
    }
    putBE(image, 32, sum, 4);
}

uint32_t readWord(const std::vector<uint8_t> &image, uint32_t at) {
    return (uint32_t(image[at]) << 24) | (uint32_t(image[at + 1]) << 16) |
           (uint32_t(image[at + 2]) << 8) | image[at + 3];
}

void ImageBuilder::label(const std::string &name) {
    // A duplicate is reported, and the later address replaces the earlier one.
    if (labels.count(name)) ADD_FAILURE() << "label " << name << " defined twice";
    labels[name] = here();
}

uint32_t ImageBuilder::address(const std::string &name) const {
    auto it = labels.find(name);
    // An undefined label is reported and resolves to 0.
    if (it == labels.end()) {
        ADD_FAILURE() << "undefined label " << name;
        return 0;
    }
    return it->second;
}

void ImageBuilder::at(uint32_t address) {
    // The cursor only moves forward; the gap is filled with zeros.
    if (address < here()) {
        ADD_FAILURE() << "cannot move back to " << address << " from " << here();
        return;
    }
    bytes.resize(address, 0);
}

// Rounds the cursor up to a multiple of n (37 with n=4 gives 40); n must not be 0.
void ImageBuilder::align(uint32_t n) { at((here() + n - 1) / n * n); }

void ImageBuilder::startRam() { startRam(roundUp256(here())); }

void ImageBuilder::startRam(uint32_t address) {
    if (address % 256) ADD_FAILURE() << "RamStart " << address << " not a multiple of 256";
    at(address);
    // finish uses this as RamStart instead of its default.
    ramStart = address;
}

void ImageBuilder::func(const Locals &locals) {
    // The header fills bytes 0-35, so here() is never 0 and 0 means no function yet; this address
    // is the last fallback start function.
    if (!firstFunc) firstFunc = here();
    byte(locals.type);
    for (auto [size, count] : locals.pairs) {
        byte(size);
        byte(count);
    }
    // The closing (0, 0) pair ends the locals format.
    byte(0);
    byte(0);
}

void ImageBuilder::func(const std::string &name, const Locals &locals) {
    label(name);
    func(locals);
}

void ImageBuilder::op(uint32_t opcode, std::initializer_list<Opnd> operands, int opcodeBytes) {
    op(opcode, std::vector<Opnd>(operands), opcodeBytes);
}

void ImageBuilder::op(uint32_t opcode, const std::vector<Opnd> &operands, int opcodeBytes) {
    data(encodeOpcode(opcode, opcodeBytes));
    // Mode nibbles are packed two per byte, the earlier operand in the low nibble; three operands
    // take two bytes, the last with a zero high nibble.
    for (size_t i = 0; i < operands.size(); i += 2) {
        uint8_t modes = operands[i].mode & 15;
        if (i + 1 < operands.size()) modes |= uint8_t((operands[i + 1].mode & 15) << 4);
        byte(modes);
    }
    // Patches from this instruction get its end address only after all operand data is written,
    // since branch offsets count from there.
    const size_t firstPatch = patches.size();
    for (const Opnd &o : operands) {
        const uint32_t where = here();
        // Room is made first because putBE writes in place.
        zeros(uint32_t(o.bytes));
        putBE(bytes, where, o.value, o.bytes);
        if (o.fixup != Fixup::none) patches.push_back({where, o.bytes, o.fixup, o.label, 0});
    }
    for (size_t p = firstPatch; p < patches.size(); p++) patches[p].instructionEnd = here();
}

void ImageBuilder::byte(uint8_t v) { bytes.push_back(v); }
void ImageBuilder::data(std::initializer_list<uint8_t> values) {
    bytes.insert(bytes.end(), values.begin(), values.end());
}
void ImageBuilder::data(const std::vector<uint8_t> &values) {
    bytes.insert(bytes.end(), values.begin(), values.end());
}
void ImageBuilder::word16(uint32_t v) { data({uint8_t(v >> 8), uint8_t(v)}); }
void ImageBuilder::word(uint32_t v) {
    data({uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}
void ImageBuilder::wordOf(const std::string &name) {
    // A four-byte absolute patch over a zero placeholder word.
    patches.push_back({here(), 4, Fixup::absolute, name, 0});
    word(0);
}
void ImageBuilder::zeros(uint32_t n) { bytes.resize(bytes.size() + n, 0); }

void ImageBuilder::zeroWords(std::initializer_list<const char *> names) {
    for (const char *name : names) {
        label(name);
        word(0);
    }
}

void ImageBuilder::cstring(const std::string &text) {
    byte(0xE0);
    data(std::vector<uint8_t>(text.begin(), text.end()));
    byte(0);
}

void ImageBuilder::compressedString(const std::vector<uint8_t> &bits) {
    byte(0xE1);
    data(bits);
}

std::vector<uint8_t> ImageBuilder::finish() const {
    std::vector<uint8_t> image = bytes;
    // Without startRam, RAM begins at the data end rounded to 256: data ending at 0x130 gives
    // RamStart and ExtStart 0x200.
    const uint32_t ram = ramStart ? ramStart : roundUp256(here());
    uint32_t ext = extStart ? extStart : std::max(ram, roundUp256(here()));
    if (ext < here()) ADD_FAILURE() << "ExtStart " << ext << " below the data end " << here();
    // Pads the copy with zeros up to ExtStart, never shrinking it.
    image.resize(std::max<size_t>(ext, image.size()), 0);
    const uint32_t end = endMem ? endMem : ext;

    for (const Patch &p : patches) {
        const int64_t target = address(p.label);
        int64_t v = target;
        if (p.fixup == Fixup::branch) {
            // Glulx reads offsets 0 and 1 as return values and otherwise jumps to instruction end
            // + offset - 2; an instruction ending at 0x50 branching to 0x60 stores 0x12.
            v = target - int64_t(p.instructionEnd) + 2;
            if (v == 0 || v == 1) {
                ADD_FAILURE() << "branch to " << p.label << " would read as return " << v;
            }
            // Below four bytes the offset is signed, so one byte allows -128 through 127.
            if (!fits(v, p.bytes) || (p.bytes < 4 && v >= (int64_t(1) << (8 * p.bytes - 1)))) {
                ADD_FAILURE() << "branch offset " << v << " to " << p.label << " does not fit "
                              << p.bytes << " bytes";
            }
        } else {
            // RAM-relative operands hold the offset from RamStart, which must not be negative.
            if (p.fixup == Fixup::ramRelative) v = target - ram;
            if (v < 0 || !fits(v, p.bytes)) {
                ADD_FAILURE() << "address of " << p.label << " does not fit " << p.bytes
                              << " bytes";
            }
        }
        putBE(image, p.at, uint32_t(v), p.bytes);
    }

    // The start function is chosen in order: startFunc, startLabel, the label "main", then the
    // first function header.
    uint32_t start = startFunc;
    if (!start && !startLabel.empty()) start = address(startLabel);
    if (!start && labels.count("main")) start = labels.at("main");
    if (!start) start = firstFunc;
    uint32_t strings = stringTable;
    if (!strings && !stringTableLabel.empty()) strings = address(stringTableLabel);

    // Nine header words: the magic word, version, RamStart, ExtStart, EndMem, stack size, start
    // function, string table, and a zero checksum that fixChecksum then replaces.
    const uint32_t header[] = {0x476C756C, version, ram, ext, end, stackSize, start, strings, 0};
    for (uint32_t i = 0; i < 9; i++) putBE(image, i * 4, header[i], 4);
    fixChecksum(image);
    return image;
}
