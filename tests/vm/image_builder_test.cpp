/*
 * Checks the test-support image builder byte by byte. Each operand becomes a mode nibble plus
 * big-endian data of the smallest fitting width, or of a forced width. Mode nibbles pack two to a
 * byte ahead of all data, and opcodes take one, two or four bytes. Labels become branch offsets,
 * constants, RAM-relative operands and data words once finish resolves them. Most tests note
 * here() before emitting and compare tail from there. The last two check the finished header, the
 * checksum as the VM's memory loader sees it, and default RAM placement.
 */
#include "tests/support/image_builder.h"

#include <gtest/gtest.h>

#include "vm/memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes the builder wrote from `from` up to its cursor.
Bytes tail(const ImageBuilder &b, uint32_t from) {
    return Bytes(b.bytes.begin() + from, b.bytes.end());
}

// Constants get the smallest signed fit: -1 and 0xFFFFFFFF both fit one byte as 0xFF, and 127 fits
// but 128 needs two (0x00 0x80). -32769 needs four, since there is no three-byte form. Zero needs
// no data, even with width 0 asked. A nonzero second argument forces that width. Addresses, locals
// and RAM offsets use modes 5-7, 9-B and D-F for one, two and four bytes, so 0x123456 takes four.
TEST(ImageBuilder, OperandModesAndData) {
    struct Case {
        Opnd operand;
        Bytes expected;  // mode byte, then data
    } cases[] = {
        {Opnd::c(0), {0x00}},
        {Opnd::c(0, 0), {0x00}},
        {Opnd::c(-1), {0x01, 0xFF}},
        {Opnd::c(0xFFFFFFFF), {0x01, 0xFF}},
        {Opnd::c(127), {0x01, 0x7F}},
        {Opnd::c(128), {0x02, 0x00, 0x80}},
        {Opnd::c(-32769), {0x03, 0xFF, 0xFF, 0x7F, 0xFF}},
        {Opnd::c(5, 4), {0x03, 0, 0, 0, 5}},
        {Opnd::c(0x80, 1), {0x01, 0x80}},
        {Opnd::addr(0x10), {0x05, 0x10}},
        {Opnd::addr(0x1234), {0x06, 0x12, 0x34}},
        {Opnd::addr(0x123456), {0x07, 0x00, 0x12, 0x34, 0x56}},
        {Opnd::addr(0x10, 2), {0x06, 0x00, 0x10}},
        {Opnd::stack(), {0x08}},
        {Opnd::local(8), {0x09, 0x08}},
        {Opnd::local(0x104), {0x0A, 0x01, 0x04}},
        {Opnd::local(4, 4), {0x0B, 0, 0, 0, 4}},
        {Opnd::ram(4), {0x0D, 0x04}},
        {Opnd::ram(0x1000), {0x0E, 0x10, 0x00}},
        {Opnd::ram(0x10000), {0x0F, 0x00, 0x01, 0x00, 0x00}},
        {Opnd::raw(4), {0x04}},
        {Opnd::raw(12), {0x0C}},
    };
    for (const Case &c : cases) {
        ImageBuilder b;
        // The builder's cursor does not start at zero (the header test finds main at 36), so each
        // check slices from the position noted here.
        const uint32_t start = b.here();
        b.op(Op::streamnum, {c.operand});
        Bytes expected = {0x71};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(tail(b, start), expected) << "mode " << int(c.operand.mode);
    }
}

// 0x91 holds operand one's mode 1 in the low nibble and operand two's mode 9 in the high one. 0x08
// holds the stack's mode alone. The data 0x01 and 0x04 follow, with none for the stack.
TEST(ImageBuilder, ModeNibblesLowFirstAndDataInOperandOrder) {
    ImageBuilder b;
    uint32_t start = b.here();
    b.op(Op::add, {Opnd::c(1), Opnd::local(4), Opnd::stack()});
    EXPECT_EQ(tail(b, start), (Bytes{0x10, 0x91, 0x08, 0x01, 0x04}));

    // Eight operands: four mode bytes, then all data.
    start = b.here();
    // linearsearch is a two-byte opcode. Six one-byte constants give three 0x11 bytes. 0x6D pairs
    // RAM mode D (low) with two-byte address mode 6 (high), so 0x300 follows the seven one-byte
    // data as 0x03 0x00.
    b.op(Op::linearsearch, {Opnd::c(1), Opnd::c(2), Opnd::c(3), Opnd::c(4), Opnd::c(5),
                            Opnd::c(6), Opnd::ram(7), Opnd::addr(0x300)});
    EXPECT_EQ(tail(b, start), (Bytes{0x81, 0x50, 0x11, 0x11, 0x11, 0x6D, 1, 2, 3, 4, 5, 6, 7,
                                     0x03, 0x00}));
}

// Width 0 picks the shortest form: one byte below 0x80, two bytes with 0x80 in the top up to
// 0x3FFF, and four bytes with 0xC0 in the top byte above that. Widths 2 and 4 force the long forms
// even for add.
TEST(ImageBuilder, OpcodeEncodings) {
    struct Case {
        uint32_t opcode;
        int width;
        Bytes expected;
    } cases[] = {
        {Op::add, 0, {0x10}},
        {Op::add, 2, {0x80, 0x10}},
        {Op::add, 4, {0xC0, 0x00, 0x00, 0x10}},
        {Op::gestalt, 0, {0x81, 0x00}},
        {0x3FFF, 0, {0xBF, 0xFF}},
        {Op::vell_setcacheram, 0, {0xC0, 0x00, 0x79, 0x40}},
        {Op::gestalt, 4, {0xC0, 0x00, 0x01, 0x00}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(encodeOpcode(c.opcode, c.width), c.expected) << c.opcode;
        ImageBuilder b;
        const uint32_t start = b.here();
        b.op(c.opcode, {}, c.width);
        EXPECT_EQ(tail(b, start), c.expected);
    }
}

// Target of a branch whose offset ends the instruction at `end`.
uint32_t branchTarget(uint32_t end, int32_t offset) { return end + offset - 2; }

// Reads the bytes big-endian and, when there are fewer than four and the first byte's top bit is
// set, fills the upper bits with ones: {0xFE} gives 0xFFFFFFFE, that is -2. data must hold one to
// four bytes.
int32_t signExtend(const Bytes &data) {
    uint32_t v = 0;
    for (uint8_t x : data) v = (v << 8) | x;
    const int bits = int(data.size()) * 8;
    if (bits < 32 && (v >> (bits - 1))) v |= ~uint32_t(0) << bits;
    return int32_t(v);
}

// The width is fixed when the operand is emitted, before the forward label's address is known, so
// finish must patch the offset in place at that width.
TEST(ImageBuilder, BranchFixupsForwardAndBackwardInEachWidth) {
    for (int width : {1, 2, 4}) {
        ImageBuilder b;
        b.func("main", Locals::args(0));
        b.label("back");
        const uint32_t backJump = b.here();
        b.op(Op::jz, {Opnd::stack(), Opnd::to("back", width)});
        const uint32_t backEnd = b.here();
        const uint32_t fwdJump = b.here();
        b.op(Op::jump, {Opnd::to("fwd", width)});
        const uint32_t fwdEnd = b.here();
        b.op(Op::nop);
        b.label("fwd");
        b.op(Op::return_, {Opnd::c(0)});
        const Bytes image = b.finish();

        const uint8_t modeOfWidth = width == 1 ? 1 : width == 2 ? 2 : 3;
        // jz is a one-byte opcode, so its modes byte is at +1: the stack's 8 low and the offset's
        // constant mode high.
        EXPECT_EQ(image[backJump + 1], 0x08 | (modeOfWidth << 4));
        const Bytes backData(image.begin() + backJump + 2, image.begin() + backEnd);
        ASSERT_EQ(backData.size(), size_t(width));
        EXPECT_EQ(branchTarget(backEnd, signExtend(backData)), b.address("back"));

        EXPECT_EQ(image[fwdJump + 1], modeOfWidth);
        const Bytes fwdData(image.begin() + fwdJump + 2, image.begin() + fwdEnd);
        EXPECT_EQ(signExtend(fwdData), 3);  // one nop, plus 2
        EXPECT_EQ(branchTarget(fwdEnd, signExtend(fwdData)), b.address("fwd"));
    }
}

// Offsets 0 and 1 are plain constants, not label fixups: 0 is mode 0 with no data (0x08), and 1 is
// one byte (0x18, then 0x01).
TEST(ImageBuilder, ReturnBranchesAreConstantsZeroAndOne) {
    ImageBuilder b;
    const uint32_t start = b.here();
    b.op(Op::jz, {Opnd::stack(), Opnd::c(0)});
    b.op(Op::jnz, {Opnd::stack(), Opnd::c(1)});
    EXPECT_EQ(tail(b, start), (Bytes{0x22, 0x08, 0x23, 0x18, 0x01}));
}

// args gives type 0xC1 and stackArgs 0xC0. Then comes one (4, n) pair when n is not zero, then the
// 0, 0 terminator. format writes its pairs as given, a size 0 pair included, and adds the
// terminator.
TEST(ImageBuilder, FunctionHeaders) {
    struct Case {
        Locals locals;
        Bytes expected;
    } cases[] = {
        {Locals::args(2), {0xC1, 4, 2, 0, 0}},
        {Locals::args(0), {0xC1, 0, 0}},
        {Locals::stackArgs(0), {0xC0, 0, 0}},
        {Locals::stackArgs(3), {0xC0, 4, 3, 0, 0}},
        {Locals::format(0xC1, {{4, 1}, {0, 0x05}, {4, 2}}), {0xC1, 4, 1, 0, 5, 4, 2, 0, 0}},
    };
    for (const Case &c : cases) {
        ImageBuilder b;
        const uint32_t start = b.here();
        b.func(c.locals);
        EXPECT_EQ(tail(b, start), c.expected);
    }
}

TEST(ImageBuilder, LabelAddressesInOperandsAndData) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    const uint32_t call = b.here();
    b.op(Op::callf, {Opnd::cAddr("f"), Opnd::discard()});
    const uint32_t load = b.here();
    b.op(Op::copy, {Opnd::at("v", 2), Opnd::ramAt("v", 1)});
    b.op(Op::return_, {Opnd::c(0)});
    b.func("f", Locals::args(0));
    b.op(Op::return_, {Opnd::c(0)});
    b.startRam(0x200);
    b.zeros(0x10);
    b.label("v");
    b.wordOf("f");
    const Bytes image = b.finish();

    EXPECT_EQ(image[call + 2], 0x03);  // modes: constant 4 bytes, discard
    EXPECT_EQ(readWord(image, call + 3), b.address("f"));
    // Low nibble 6 is "v" as a two-byte absolute address; high nibble D is a one-byte RAM offset.
    EXPECT_EQ(image[load + 1], 0xD6);
    EXPECT_EQ(image[load + 2], 0x02);
    // 0x0210 is RAM start 0x200 plus the 0x10 zero bytes; the RAM form below is just the 0x10.
    EXPECT_EQ(image[load + 3], 0x10);
    EXPECT_EQ(image[load + 4], 0x10);
    EXPECT_EQ(readWord(image, 0x210), b.address("f"));
}

TEST(ImageBuilder, HeaderLayoutAndChecksum) {
    ImageBuilder b;
    b.func("main", Locals::args(1));
    b.op(Op::return_, {Opnd::c(0)});
    b.label("strings");
    b.cstring("hi");
    b.startRam(0x100);
    b.word(0x01020304);
    b.extStart = 0x300;
    b.endMem = 0x500;
    b.stackSize = 0x800;
    b.stringTableLabel = "strings";
    Bytes image = b.finish();

    ASSERT_EQ(image.size(), 0x300u);
    EXPECT_EQ(readWord(image, kHeaderMagic), 0x476C756Cu);
    EXPECT_EQ(readWord(image, kHeaderRamStart), 0x100u);
    EXPECT_EQ(readWord(image, kHeaderExtStart), 0x300u);
    EXPECT_EQ(readWord(image, kHeaderEndMem), 0x500u);
    EXPECT_EQ(readWord(image, kHeaderStackSize), 0x800u);
    EXPECT_EQ(readWord(image, kHeaderStartFunc), 36u);
    EXPECT_EQ(readWord(image, kHeaderStringTable), b.address("strings"));
    EXPECT_EQ(Bytes(image.begin() + b.address("strings"), image.begin() + b.address("strings") + 4),
              (Bytes{0xE0, 'h', 'i', 0}));

    loadGameMemory(image.data(), uint32_t(image.size()));
    EXPECT_EQ(checkGameChecksum(), 0);
    EXPECT_EQ(memRead32(0x100), 0x01020304u);
    releaseGameMemory();

    // One changed byte leaves the stored checksum stale, so the check reports 1 until fixChecksum
    // rewrites it.
    image[40] ^= 1;  // a code byte
    loadGameMemory(image.data(), uint32_t(image.size()));
    EXPECT_EQ(checkGameChecksum(), 1);
    releaseGameMemory();

    fixChecksum(image);
    loadGameMemory(image.data(), uint32_t(image.size()));
    EXPECT_EQ(checkGameChecksum(), 0);
    releaseGameMemory();
}

// Without an argument, RAM starts at the next multiple of 256 after the code (0x100). The image
// end is rounded the same way: one word ends at 0x104, giving 0x200. EndMem is never set and
// equals ExtStart.
TEST(ImageBuilder, DefaultPlacementRoundsTo256) {
    ImageBuilder b;
    b.func(Locals::args(0));
    b.op(Op::quit);
    b.startRam();
    b.word(7);
    const Bytes image = b.finish();
    EXPECT_EQ(readWord(image, kHeaderRamStart), 0x100u);
    EXPECT_EQ(readWord(image, kHeaderExtStart), 0x200u);
    EXPECT_EQ(readWord(image, kHeaderEndMem), 0x200u);
    EXPECT_EQ(readWord(image, kHeaderStartFunc), 36u);
    EXPECT_EQ(image.size(), 0x200u);
}

}  // namespace
