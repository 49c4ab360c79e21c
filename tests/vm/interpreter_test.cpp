// Operation semantics, calls and returns, stack discipline and the fatal
// errors of the interpreter loop, run on small built images.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/fatal_death.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/memory.h"
#include "vm/stack.h"

namespace {

using Body = std::function<void(ImageBuilder &)>;

// main (with `locals` locals) runs `body`, then quits; RAM holds "out" and
// "out2" .. "out5" (initially 0xDEADBEEF) and whatever `ram` adds.
ImageBuilder story(const Body &body, unsigned locals = 4, const Body &extra = nullptr,
                   const Body &ram = nullptr) {
    // main gets `locals` word locals, runs body and quits. Functions from extra follow the quit,
    // so main never falls into them.
    ImageBuilder b;
    b.func("main", Locals::args(locals));
    body(b);
    b.op(Op::quit);
    if (extra) extra(b);
    // RAM starts at the next 256-byte boundary past the code; the five out words come first, in
    // this order, before anything ram adds.
    b.startRam();
    for (const char *name : {"out", "out2", "out3", "out4", "out5"}) {
        b.label(name);
        b.word(0xDEADBEEF);
    }
    if (ram) ram(b);
    return b;
}

uint32_t runOut(const Body &body, unsigned locals = 4, const Body &extra = nullptr) {
    return runAndRead(story(body, locals, extra), {"out"})[0];
}

// Runs only for effect, for stories expected to end in a fatal error.
void runOnly(const Body &body, const Body &extra = nullptr) {
    runStory(story(body, 4, extra).finish());
}

// Locals start at zero. Offsets 0 and 4 are the first two words, so 0 through 99 add up to 4950.
TEST(InterpreterLoop, SumsALoop) {
    // local0 = sum, local1 = i; for i in 0..99: sum += i
    uint32_t out = runOut([](ImageBuilder &b) {
        b.label("loop");
        b.op(Op::add, {Opnd::local(0), Opnd::local(4), Opnd::local(0)});
        b.op(Op::add, {Opnd::local(4), Opnd::c(1), Opnd::local(4)});
        b.op(Op::jlt, {Opnd::local(4), Opnd::c(100), Opnd::to("loop")});
        b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out")});
    });
    EXPECT_EQ(out, 4950u);
}

// ---- Value operations -------------------------------------------------------

struct ValueCase {
    // a and b are the first and second inputs; the unary opcodes ignore b.
    uint32_t opcode;
    uint32_t a, b, expected;
};

// Arithmetic wraps at 32 bits. div truncates toward zero (-7 / 2 is -3), and mod takes the
// dividend's sign (-7 mod 2 is -1, 7 mod -2 is 1). 0x80000000 / -1 gives 0x80000000 with remainder
// 0, not a fault. Shift counts are unsigned, so 32, 40 and 0xFFFFFFFF shift everything out: zero
// for shiftl and ushiftr, the copied sign bit for sshiftr. sexs and sexb extend only the low 16
// and 8 bits.
const ValueCase kValueCases[] = {
    {Op::add, 0xFFFFFFFF, 2, 1},
    {Op::sub, 1, 2, 0xFFFFFFFF},
    {Op::mul, 0x10000, 0x10000, 0},
    {Op::mul, 0xFFFFFFFF, 3, 0xFFFFFFFD},
    {Op::div, uint32_t(-7), 2, uint32_t(-3)},
    {Op::div, 7, uint32_t(-2), uint32_t(-3)},
    {Op::div, 0x80000000, 0xFFFFFFFF, 0x80000000},
    {Op::mod, uint32_t(-7), 2, uint32_t(-1)},
    {Op::mod, 7, uint32_t(-2), 1},
    {Op::mod, 0x80000000, 0xFFFFFFFF, 0},
    {Op::neg, 5, 0, uint32_t(-5)},
    {Op::neg, 0x80000000, 0, 0x80000000},
    {Op::bitand_, 0xF0F0, 0xFF00, 0xF000},
    {Op::bitor_, 0xF0F0, 0xFF00, 0xFFF0},
    {Op::bitxor_, 0xF0F0, 0xFF00, 0x0FF0},
    {Op::bitnot, 0x0F0F0F0F, 0, 0xF0F0F0F0},
    {Op::shiftl, 1, 31, 0x80000000},
    {Op::shiftl, 1, 32, 0},
    {Op::shiftl, 1, 0xFFFFFFFF, 0},
    {Op::ushiftr, 0x80000000, 31, 1},
    {Op::ushiftr, 0x80000000, 32, 0},
    {Op::ushiftr, 0xFFFFFFFF, 0xFFFFFFFF, 0},
    {Op::sshiftr, uint32_t(-8), 1, uint32_t(-4)},
    {Op::sshiftr, 0x80000000, 32, 0xFFFFFFFF},
    {Op::sshiftr, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFF},
    {Op::sshiftr, 0x7FFFFFFF, 40, 0},
    {Op::sexs, 0x12348000, 0, 0xFFFF8000},
    {Op::sexs, 0x7FFF, 0, 0x7FFF},
    {Op::sexb, 0x180, 0, 0xFFFFFF80},
    {Op::sexb, 0x7F, 0, 0x7F},
};

// These four take one input and one store, so their cases use only a.
bool unary(uint32_t opcode) {
    return opcode == Op::neg || opcode == Op::bitnot || opcode == Op::sexs || opcode == Op::sexb;
}

// The same computation with operands as constants, from the stack and from
// locals, and results to RAM, the stack and a local: every load, fused load,
// and fused store form, with the peephole on and off.
TEST(ValueOperations, TableInEveryOperandForm) {
    // Each case runs twice, the fourth runAndRead argument switching the peephole between the
    // runs.
    for (int peephole = 0; peephole <= 1; ++peephole) {
        for (const ValueCase &c : kValueCases) {
            SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " a " << c.a << " b "
                                            << c.b << " peephole " << peephole);
            // Four copies of the computation write out through out4, and each must equal expected.
            const bool one = unary(c.opcode);
            ImageBuilder b = story([&](ImageBuilder &b) {
                // Constants, result to RAM.
                if (one) b.op(c.opcode, {Opnd::c(c.a), Opnd::ramAt("out")});
                else b.op(c.opcode, {Opnd::c(c.a), Opnd::c(c.b), Opnd::ramAt("out")});
                // Stack operands (first operand on top), result pushed.
                if (!one) b.op(Op::copy, {Opnd::c(c.b), Opnd::stack()});
                // a is pushed last so it is on top; the first stack operand pops first, and b
                // under it is the second.
                b.op(Op::copy, {Opnd::c(c.a), Opnd::stack()});
                if (one) b.op(c.opcode, {Opnd::stack(), Opnd::stack()});
                else b.op(c.opcode, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
                // Pops the pushed result into out2.
                b.op(Op::copy, {Opnd::stack(), Opnd::ramAt("out2")});
                // Local operands, result to a local.
                b.op(Op::copy, {Opnd::c(c.a), Opnd::local(0)});
                // For unary cases local 4 also gets b, which is 0 there, and is never read.
                b.op(Op::copy, {Opnd::c(c.b), Opnd::local(4)});
                if (one) b.op(c.opcode, {Opnd::local(0), Opnd::local(8)});
                else b.op(c.opcode, {Opnd::local(0), Opnd::local(4), Opnd::local(8)});
                b.op(Op::copy, {Opnd::local(8), Opnd::ramAt("out3")});
                // RAM operands.
                b.op(Op::copy, {Opnd::c(c.a), Opnd::ramAt("out4")});
                b.op(Op::copy, {Opnd::c(c.b), Opnd::ramAt("out5")});
                if (one) b.op(c.opcode, {Opnd::ramAt("out4"), Opnd::ramAt("out4")});
                else b.op(c.opcode, {Opnd::ramAt("out4"), Opnd::ramAt("out5"), Opnd::ramAt("out4")});
            });
            // out5 holds b and is left unchecked.
            const auto out = runAndRead(b, {"out", "out2", "out3", "out4"}, kNormalCache, peephole);
            for (uint32_t v : out) EXPECT_EQ(v, c.expected);
        }
    }
}

// Division and remainder by zero both end the run with the same message.
TEST(ValueOperations, DivideByZeroIsFatal) {
    for (uint32_t opcode : {Op::div, Op::mod}) {
        EXPECT_FATAL(runOnly([&](ImageBuilder &b) {
                         b.op(opcode, {Opnd::c(1), Opnd::c(0), Opnd::discard()});
                     }),
                     "Divide by zero");
    }
}

TEST(ValueOperations, CopyWidths) {
    const auto out = runAndRead(story([](ImageBuilder &b) {
        b.op(Op::copys, {Opnd::c(0x12345678), Opnd::ramAt("out")});  // writes 2 bytes
        b.op(Op::copyb, {Opnd::c(0xABCD), Opnd::ramAt("out2")});      // writes 1 byte
        b.op(Op::copys, {Opnd::ramAt("out3"), Opnd::local(0)});      // reads 2 bytes
        b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out3")});
    }), {"out", "out2", "out3"});
    // Memory is big-endian. copys stores the low half 0x5678 over out's first two bytes, leaving
    // 0xBEEF. copyb stores 0xCD over out2's first byte. Reading two bytes of out3 gives 0xDEAD,
    // widened with zeros.
    EXPECT_EQ(out[0], 0x5678BEEFu);
    EXPECT_EQ(out[1], 0xCDADBEEFu);
    EXPECT_EQ(out[2], 0x0000DEADu);
}

// ---- Arrays -------------------------------------------------------------------

TEST(ArrayOperations, LoadsStoresAndNegativeBits) {
    // arr and arr2 lie in RAM, so the stores are allowed. arr's last two bytes, 0x00 and 0x80, sit
    // right before arr2 and are reached with negative indices.
    ImageBuilder b = story(
        [](ImageBuilder &b) {
            // Indices count elements: index 1 is the word at arr+4 (0x55667788) and the halfword
            // at arr+2 (0x3344).
            b.op(Op::aload, {Opnd::cAddr("arr"), Opnd::c(1), Opnd::ramAt("out")});
            b.op(Op::aloads, {Opnd::cAddr("arr"), Opnd::c(1), Opnd::ramAt("out2")});
            b.op(Op::aloadb, {Opnd::cAddr("arr2"), Opnd::c(-1), Opnd::ramAt("out3")});
            // Bit -1 is bit 7 of the byte before; bit -2 is its bit 6.
            b.op(Op::aloadbit, {Opnd::cAddr("arr2"), Opnd::c(-1), Opnd::ramAt("out4")});
            b.op(Op::aloadbit, {Opnd::cAddr("arr2"), Opnd::c(-2), Opnd::ramAt("out5")});
            // Bit -9 is bit 7 of the byte two before arr2, so arr's 0x00 becomes 0x80; any nonzero
            // value sets the bit.
            b.op(Op::astorebit, {Opnd::cAddr("arr2"), Opnd::c(-9), Opnd::c(5)});
            // Clears bit 7 of the byte before arr2 (0x80 becomes 0x00), after the loads above have
            // read it as 1.
            b.op(Op::astorebit, {Opnd::cAddr("arr2"), Opnd::c(-1), Opnd::c(0)});
            b.op(Op::astore, {Opnd::cAddr("arr2"), Opnd::c(1), Opnd::c(0x01020304)});
            b.op(Op::copy, {Opnd::c(0xABCD), Opnd::stack()});
            b.op(Op::astores, {Opnd::cAddr("arr2"), Opnd::c(1), Opnd::stack()});
            b.op(Op::copy, {Opnd::c(3), Opnd::local(0)});
            b.op(Op::astoreb, {Opnd::cAddr("arr2"), Opnd::c(0), Opnd::local(0)});
            // Bit 9 is bit 1 of arr2+1. out4 holds 1 from the first aloadbit, so that byte becomes
            // 0x02.
            b.op(Op::astorebit, {Opnd::cAddr("arr2"), Opnd::c(9), Opnd::ramAt("out4")});
        },
        4, nullptr,
        [](ImageBuilder &b) {
            b.label("arr");
            b.data({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x00, 0x80});
            b.label("arr2");
            b.zeros(8);
        });
    const auto out = runAndRead(b, {"out", "out2", "out3", "out4", "out5"});
    EXPECT_EQ(out, (std::vector<uint32_t>{0x55667788, 0x3344, 0x80, 1, 0}));
    const uint32_t arr2 = b.address("arr2");
    std::vector<uint32_t> bytes;
    // Reads the final memory, from two bytes before arr2 through its last byte.
    for (uint32_t a = arr2 - 2; a < arr2 + 8; ++a) bytes.push_back(memRead8(a));
    EXPECT_EQ(bytes, (std::vector<uint32_t>{0x80, 0x00, 0x03, 0x02, 0xAB, 0xCD, 1, 2, 3, 4}));
}

// 0x20 lies in the header, below RAM start; even a bit store there is fatal.
TEST(ArrayOperations, StoreBelowRamStartIsFatal) {
    EXPECT_FATAL(runOnly([](ImageBuilder &b) {
                     b.op(Op::astorebit, {Opnd::c(0x20), Opnd::c(0), Opnd::c(1)});
                 }),
                 "Out-of-bounds memory access");
}

// Array reads and writes at the edges of RAM: `base` + delta, base being
// RamStart ("out" is the first word of RAM) or EndMem.  Reads below RamStart
// come from the image, even across RamStart; writes must lie in RAM.
struct EdgeCase {
    // fromEnd picks EndMem as the base, otherwise RamStart.
    uint32_t opcode;
    bool fromEnd;
    // Added to the base; the access then uses index 0.
    int32_t delta;
    bool fatal;
};

// The accepted cases all end before EndMem. A word at EndMem-4 fits, but at EndMem-3 its last byte
// is EndMem. A read at RamStart-2 straddles RamStart and passes. Every store starting at
// RamStart-1 fails, astorebit at bit 0 included.
const EdgeCase kEdgeCases[] = {
    {Op::aload, true, -4, false},     {Op::aload, true, -3, true},
    {Op::aloads, true, -2, false},    {Op::aloads, true, -1, true},
    {Op::aloadb, true, -1, false},    {Op::aloadb, true, 0, true},
    {Op::aload, false, -2, false},    {Op::aloadbit, true, 0, true},
    {Op::astore, true, -4, false},    {Op::astore, true, -3, true},
    {Op::astores, true, -2, false},   {Op::astores, true, -1, true},
    {Op::astoreb, true, -1, false},   {Op::astoreb, true, 0, true},
    {Op::astore, false, 0, false},    {Op::astore, false, -1, true},
    {Op::astoreb, false, -1, true},   {Op::astorebit, false, -1, true},
};

// getmemsize yields EndMem, and the address of "out" is RamStart.
ImageBuilder edgeStory(const EdgeCase &c) {
    return story([&](ImageBuilder &b) {
        if (c.fromEnd) b.op(Op::getmemsize, {Opnd::local(0)});
        else b.op(Op::copy, {Opnd::cAddr("out"), Opnd::local(0)});
        b.op(Op::add, {Opnd::local(0), Opnd::c(c.delta), Opnd::local(0)});
        // Loads and stores are told apart by opcode order, so every store in the table must number
        // at or above astore and every load below it. Stores write a constant; loads discard.
        if (c.opcode >= Op::astore) b.op(c.opcode, {Opnd::local(0), Opnd::c(0), Opnd::c(0x12345678)});
        else b.op(c.opcode, {Opnd::local(0), Opnd::c(0), Opnd::discard()});
    });
}

TEST(ArrayOperations, EdgesOfRam) {
    for (const EdgeCase &c : kEdgeCases) {
        const ImageBuilder b = edgeStory(c);
        SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " delta " << c.delta);
        if (c.fatal) EXPECT_FATAL(runStory(b.finish()), "Out-of-bounds memory access");
        else runStory(b.finish());
    }
}

// The address wraps: 0x10 + 4 * 0x40000000 is 0x10, the header's EndMem.
TEST(ArrayOperations, AddressWrapsToTheImage) {
    const ImageBuilder b = story([](ImageBuilder &b) {
        b.op(Op::aload, {Opnd::c(0x10), Opnd::c(0x40000000), Opnd::ramAt("out")});
        b.op(Op::getmemsize, {Opnd::ramAt("out2")});
    });
    const auto out = runAndRead(b, {"out", "out2"});
    // getmemsize reports the same EndMem, so the wrapped read must equal it.
    EXPECT_EQ(out[0], out[1]);
}

// Memory that setmemsize gives is written and read through the same rules;
// when it is taken back, so is the access.
TEST(ArrayOperations, EdgesFollowSetmemsize) {
    // Grows memory 256 bytes past the old EndMem kept in local 0. Word index 63 covers bytes 252
    // to 255 past it, the last word of the new area.
    auto grown = [](bool shrinkAgain) {
        return story([=](ImageBuilder &b) {
            b.op(Op::getmemsize, {Opnd::local(0)});
            b.op(Op::add, {Opnd::local(0), Opnd::c(256), Opnd::stack()});
            // setmemsize's status result is dropped.
            b.op(Op::setmemsize, {Opnd::stack(), Opnd::discard()});
            b.op(Op::astore, {Opnd::local(0), Opnd::c(63), Opnd::c(0x12345678)});
            b.op(Op::aload, {Opnd::local(0), Opnd::c(63), Opnd::ramAt("out")});
            if (shrinkAgain) {
                // Shrinks back to the old size, so the next read at the old EndMem lies outside
                // again.
                b.op(Op::setmemsize, {Opnd::local(0), Opnd::discard()});
                b.op(Op::aload, {Opnd::local(0), Opnd::c(0), Opnd::ramAt("out2")});
            }
        });
    };
    EXPECT_EQ(runAndRead(grown(false), {"out"})[0], 0x12345678u);
    EXPECT_FATAL(runStory(grown(true).finish()), "Out-of-bounds memory access");
}

// ---- Branches ---------------------------------------------------------------

struct Condition {
    uint32_t opcode;
    // C++ reference for the branch's condition, used to predict taken or not taken.
    bool (*holds)(uint32_t, uint32_t);
};

// Signed conditions compare the words as int32_t; unsigned ones compare them as stored.
const Condition kConditions[] = {
    {Op::jz, [](uint32_t a, uint32_t) { return a == 0; }},
    {Op::jnz, [](uint32_t a, uint32_t) { return a != 0; }},
    {Op::jeq, [](uint32_t a, uint32_t b) { return a == b; }},
    {Op::jne, [](uint32_t a, uint32_t b) { return a != b; }},
    {Op::jlt, [](uint32_t a, uint32_t b) { return int32_t(a) < int32_t(b); }},
    {Op::jge, [](uint32_t a, uint32_t b) { return int32_t(a) >= int32_t(b); }},
    {Op::jgt, [](uint32_t a, uint32_t b) { return int32_t(a) > int32_t(b); }},
    {Op::jle, [](uint32_t a, uint32_t b) { return int32_t(a) <= int32_t(b); }},
    {Op::jltu, [](uint32_t a, uint32_t b) { return a < b; }},
    {Op::jgeu, [](uint32_t a, uint32_t b) { return a >= b; }},
    {Op::jgtu, [](uint32_t a, uint32_t b) { return a > b; }},
    {Op::jleu, [](uint32_t a, uint32_t b) { return a <= b; }},
};

// Equal pairs; both orders of 0x7FFFFFFF and 0x80000000, where signed and unsigned order disagree;
// and 0xFFFFFFFF against 0, which is -1 signed but largest unsigned.
const std::pair<uint32_t, uint32_t> kBoundaryPairs[] = {
    {0, 0}, {5, 5}, {0x7FFFFFFF, 0x80000000}, {0x80000000, 0x7FFFFFFF},
    {0xFFFFFFFF, 0}, {0, 0xFFFFFFFF}, {1, 2}, {2, 1},
};

// jz and jnz test local 0 alone; the others compare local 0 with local 4. The offset always goes
// last.
std::vector<Opnd> branchOperands(uint32_t opcode, Opnd offset) {
    if (opcode == Op::jz || opcode == Op::jnz) return {Opnd::local(0), offset};
    return {Opnd::local(0), Opnd::local(4), offset};
}

// Every condition at signed and unsigned boundaries, in the in-block form
// (_by), the leaving form with a run-time offset (_var) and the return
// forms; `out` records 1 when taken, 2 when not.
TEST(Branches, AllConditionsAtBoundaries) {
    for (const Condition &cond : kConditions) {
        for (auto [a, b] : kBoundaryPairs) {
            SCOPED_TRACE(testing::Message() << "opcode " << cond.opcode << " " << a << " " << b);
            // 1 for taken and 2 for not, in every form; ret0 yields one less.
            const uint32_t expected = cond.holds(a, b) ? 1 : 2;
            ImageBuilder img = story(
                [&](ImageBuilder &b_) {
                    b_.op(Op::copy, {Opnd::c(a), Opnd::local(0)});
                    b_.op(Op::copy, {Opnd::c(b), Opnd::local(4)});
                    // _by: constant offset to a label in this block.
                    b_.op(cond.opcode, branchOperands(cond.opcode, Opnd::to("taken1")));
                    b_.op(Op::copy, {Opnd::c(2), Opnd::ramAt("out")});
                    b_.op(Op::jump, {Opnd::to("next1")});
                    b_.label("taken1");
                    b_.op(Op::copy, {Opnd::c(1), Opnd::ramAt("out")});
                    b_.label("next1");
                    // _var: the same offset, loaded from RAM at run time.
                    b_.op(cond.opcode, branchOperands(cond.opcode, Opnd::ramAt("offset")));
                    b_.label("after2");
                    b_.op(Op::copy, {Opnd::c(2), Opnd::ramAt("out2")});
                    b_.op(Op::jump, {Opnd::to("next2")});
                    b_.label("taken2");
                    b_.op(Op::copy, {Opnd::c(1), Opnd::ramAt("out2")});
                    b_.label("next2");
                    // _return1 and _return0 from called functions.
                    b_.op(Op::callfii, {Opnd::cAddr("ret1"), Opnd::c(a), Opnd::c(b), Opnd::ramAt("out3")});
                    b_.op(Op::callfii, {Opnd::cAddr("ret0"), Opnd::c(a), Opnd::c(b), Opnd::ramAt("out4")});
                },
                4,
                [&](ImageBuilder &b_) {
                    for (uint32_t r : {1u, 0u}) {
                        // With two locals, a and b land at 0 and 4, as branchOperands expects.
                        b_.func(r ? "ret1" : "ret0", Locals::args(2));
                        b_.op(cond.opcode, branchOperands(cond.opcode, Opnd::c(r)));
                        b_.op(Op::return_, {Opnd::c(r ? 2 : 1)});
                    }
                },
                [](ImageBuilder &b_) {
                    b_.label("offset");
                    b_.word(0);
                });
            // The run-time offset from the instruction after the branch to "taken2".
            std::vector<uint8_t> image = img.finish();
            // Offsets count from the branch's end plus 2, so taken2 - after2 + 2 reaches taken2;
            // labels 10 bytes apart give 12.
            const uint32_t offset = img.address("taken2") - img.address("after2") + 2;
            const uint32_t at = img.address("offset");
            // Written big-endian over the zero word the builder placed.
            for (int k = 0; k < 4; ++k) image[at + k] = uint8_t(offset >> (24 - 8 * k));
            runStory(image);
            // memRead32 reads the memory the run left behind.
            for (const char *label : {"out", "out2", "out3"})
                EXPECT_EQ(memRead32(img.address(label)), expected) << label;
            EXPECT_EQ(memRead32(img.address("out4")), expected - 1);  // ret0 returns 0 or 1
        }
    }
}

// A run-time offset of 0 or 1 returns that value; 2 continues.
TEST(Branches, RunTimeOffsetsZeroAndOneReturn) {
    // f jumps by its argument. Offsets 0 and 1 return those values from f. 2 gives end + 2 - 2,
    // the next instruction, which returns 7.
    for (uint32_t offset : {0u, 1u, 2u}) {
        const uint32_t out = runOut(
            [&](ImageBuilder &b) {
                b.op(Op::callfi, {Opnd::cAddr("f"), Opnd::c(offset), Opnd::ramAt("out")});
            },
            4,
            [](ImageBuilder &b) {
                b.func("f", Locals::args(1));
                b.op(Op::jump, {Opnd::local(0)});
                b.op(Op::return_, {Opnd::c(7)});
            });
        EXPECT_EQ(out, offset == 2 ? 7u : offset);
    }
}

// ---- Stack operations ------------------------------------------------------

// Pushes `values` (last on top), runs `ops`, then pops up to five values
// into out..out5 (out = the top) after recording the count in "count".
std::vector<uint32_t> stackAfter(std::vector<uint32_t> values, const Body &ops, unsigned pops) {
    // Values are pushed in order, so the last one ends up on top.
    ImageBuilder b = story(
        [&](ImageBuilder &b) {
            for (uint32_t v : values) b.op(Op::copy, {Opnd::c(v), Opnd::stack()});
            ops(b);
            // The count is taken before any pops.
            b.op(Op::stkcount, {Opnd::ramAt("count")});
            const char *outs[] = {"out", "out2", "out3", "out4", "out5"};
            for (unsigned k = 0; k < pops; ++k) b.op(Op::copy, {Opnd::stack(), Opnd::ramAt(outs[k])});
        },
        4, nullptr,
        [](ImageBuilder &b) {
            b.label("count");
            b.word(0);
        });
    std::vector<uint32_t> result = runAndRead(b, {"count", "out", "out2", "out3", "out4", "out5"});
    // Keeps the count and the popped words; unpopped outs would still hold 0xDEADBEEF.
    result.resize(1 + pops);
    return result;
}

TEST(StackOperations, RollSwapCopyPeek) {
    const std::vector<uint32_t> v = {4, 3, 2, 1, 0};  // 0 on top
    // stkroll(n, amount) rotates the top n values upward by amount modulo n. With 0 on top,
    // roll(5, 1) moves each value up one and wraps the top to the bottom, giving 1 2 3 4 0 from
    // the top. Amount 10 (a multiple of 5) and n = 0 leave the stack alone.
    auto roll = [](int32_t n, int32_t amount) {
        return [=](ImageBuilder &b) { b.op(Op::stkroll, {Opnd::c(n), Opnd::c(amount)}); };
    };
    // Results list the count, then the values from the top down.
    EXPECT_EQ(stackAfter(v, roll(5, 1), 5), (std::vector<uint32_t>{5, 1, 2, 3, 4, 0}));
    EXPECT_EQ(stackAfter(v, roll(5, -1), 5), (std::vector<uint32_t>{5, 4, 0, 1, 2, 3}));
    EXPECT_EQ(stackAfter(v, roll(5, 10), 5), (std::vector<uint32_t>{5, 0, 1, 2, 3, 4}));
    EXPECT_EQ(stackAfter(v, roll(0, 3), 5), (std::vector<uint32_t>{5, 0, 1, 2, 3, 4}));
    // -0x7FFFFFFF modulo 3 is -1, so the top three, 0 1 2, rotate down one to 2 0 1.
    EXPECT_EQ(stackAfter(v, roll(3, -0x7FFFFFFF), 5), (std::vector<uint32_t>{5, 2, 0, 1, 3, 4}));
    EXPECT_EQ(stackAfter({1, 2}, [](ImageBuilder &b) { b.op(Op::stkswap); }, 2),
              (std::vector<uint32_t>{2, 1, 2}));
    // Copies of the top two are pushed in order, so 1 2 3 becomes 1 2 3 2 3.
    EXPECT_EQ(stackAfter({1, 2, 3}, [](ImageBuilder &b) { b.op(Op::stkcopy, {Opnd::c(2)}); }, 5),
              (std::vector<uint32_t>{5, 3, 2, 3, 2, 1}));
    // A negative count copies nothing and is not fatal.
    EXPECT_EQ(stackAfter({1, 2}, [](ImageBuilder &b) { b.op(Op::stkcopy, {Opnd::c(-1)}); }, 2),
              (std::vector<uint32_t>{2, 2, 1}));
    EXPECT_EQ(stackAfter({7, 8, 9},
                         [](ImageBuilder &b) {
                             // Peek 2 reads the third from the top (7) and pushes it; peek 0 then
                             // reads that new top, 7 again.
                             b.op(Op::stkpeek, {Opnd::c(2), Opnd::stack()});
                             b.op(Op::stkpeek, {Opnd::c(0), Opnd::stack()});
                         },
                         5),
              (std::vector<uint32_t>{5, 7, 7, 9, 8, 7}));
}

struct StackFault {
    // Pushed before ops run; message is the fatal text to expect.
    std::vector<uint32_t> pushed;
    Body ops;
    const char *message;
};

// Each fault starts from main's empty value stack plus the pushed values: peeks past the top or at
// -1, a swap or two-value copy with one value, a roll of a negative count or of more values than
// exist, a pop from empty, a call asking for two arguments with one pushed, and a loop that pushes
// until the stack is full.
TEST(StackOperations, FatalErrors) {
    const StackFault faults[] = {
        {{}, [](ImageBuilder &b) { b.op(Op::stkpeek, {Opnd::c(0), Opnd::discard()}); },
         "Out of bounds in stkpeek"},
        {{1}, [](ImageBuilder &b) { b.op(Op::stkpeek, {Opnd::c(-1), Opnd::discard()}); },
         "Out of bounds in stkpeek"},
        {{1}, [](ImageBuilder &b) { b.op(Op::stkswap); }, "Stack underflow"},
        {{1}, [](ImageBuilder &b) { b.op(Op::stkcopy, {Opnd::c(2)}); }, "Stack underflow"},
        {{1}, [](ImageBuilder &b) { b.op(Op::stkroll, {Opnd::c(-1), Opnd::c(1)}); },
         "Negative number of elements to rotate in stkroll"},
        {{1}, [](ImageBuilder &b) { b.op(Op::stkroll, {Opnd::c(2), Opnd::c(1)}); },
         "Tried to rotate too many elements in stkroll"},
        {{}, [](ImageBuilder &b) { b.op(Op::copy, {Opnd::stack(), Opnd::discard()}); },
         "Stack underflow"},
        {{1}, [](ImageBuilder &b) { b.op(Op::call, {Opnd::cAddr("main"), Opnd::c(2), Opnd::discard()}); },
         "Stack underflow"},
        {{}, [](ImageBuilder &b) {
             b.label("push");
             b.op(Op::copy, {Opnd::c(1), Opnd::stack()});
             b.op(Op::jump, {Opnd::to("push")});
         },
         "Stack overflow"},
    };
    for (const StackFault &f : faults) {
        SCOPED_TRACE(f.message);
        EXPECT_FATAL(runOnly([&](ImageBuilder &b) {
                         for (uint32_t v : f.pushed) b.op(Op::copy, {Opnd::c(v), Opnd::stack()});
                         f.ops(b);
                     }),
                     f.message);
    }
}

// A value stack belongs to its frame: the callee cannot reach its caller's.
TEST(StackOperations, CountIsPerFrame) {
    // main pushes 5 before the call, yet f's stkcount gives 0, which f returns.
    const uint32_t out = runOut(
        [](ImageBuilder &b) {
            b.op(Op::copy, {Opnd::c(5), Opnd::stack()});
            b.op(Op::callf, {Opnd::cAddr("f"), Opnd::ramAt("out")});
        },
        4,
        [](ImageBuilder &b) {
            b.func("f", Locals::args(0));
            b.op(Op::stkcount, {Opnd::stack()});
            b.op(Op::return_, {Opnd::stack()});
        });
    EXPECT_EQ(out, 0u);
}

// ---- Calls and returns -----------------------------------------------------------

TEST(Calls, ArgumentsInLocalsAndOnTheStack) {
    ImageBuilder b = story(
        [](ImageBuilder &b) {
            // 0xC1 with 2 locals: 3 arguments keep the first two; 1 leaves local 1 zero.
            b.op(Op::callfiii, {Opnd::cAddr("pair"), Opnd::c(10), Opnd::c(20), Opnd::c(30), Opnd::ramAt("out")});
            // One argument leaves local 4 zero: 10 * 100.
            b.op(Op::callfi, {Opnd::cAddr("pair"), Opnd::c(10), Opnd::ramAt("out2")});
            // 0xC0 without locals called with 7, 8: stack 8 7 2 from the bottom.
            b.op(Op::copy, {Opnd::c(8), Opnd::stack()});
            b.op(Op::copy, {Opnd::c(7), Opnd::stack()});
            b.op(Op::call, {Opnd::cAddr("onstack"), Opnd::c(2), Opnd::ramAt("out3")});
            // Results to a local and to the stack.
            b.op(Op::callfii, {Opnd::cAddr("pair"), Opnd::c(1), Opnd::c(2), Opnd::local(8)});
            b.op(Op::callfii, {Opnd::cAddr("pair"), Opnd::c(3), Opnd::c(4), Opnd::stack()});
            // local 8 holds 102 and the stack 304, so out4 is 406.
            b.op(Op::add, {Opnd::local(8), Opnd::stack(), Opnd::ramAt("out4")});
            // Tail call: the callee's result goes to this call's destination.
            b.op(Op::callfi, {Opnd::cAddr("tail"), Opnd::c(5), Opnd::ramAt("out5")});
        },
        4,
        [](ImageBuilder &b) {
            b.func("pair", Locals::args(2));  // 100 * local0 + local1
            b.op(Op::mul, {Opnd::local(0), Opnd::c(100), Opnd::stack()});
            b.op(Op::add, {Opnd::stack(), Opnd::local(4), Opnd::stack()});
            b.op(Op::return_, {Opnd::stack()});
            b.func("onstack", Locals::stackArgs(0));  // count*10000 + first*100 + second
            // Pops the count 2 (20000). The swap brings 7 up (700). The first add gives 20700, and
            // the second adds the 8 left below: 20708.
            b.op(Op::mul, {Opnd::stack(), Opnd::c(10000), Opnd::stack()});
            b.op(Op::stkswap);
            b.op(Op::mul, {Opnd::stack(), Opnd::c(100), Opnd::stack()});
            b.op(Op::add, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
            b.op(Op::add, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
            b.op(Op::return_, {Opnd::stack()});
            b.func("tail", Locals::args(1));
            b.op(Op::copy, {Opnd::c(9), Opnd::stack()});
            b.op(Op::copy, {Opnd::local(0), Opnd::stack()});
            // tail pushed 9, then its argument 5, so pair gets 5 then 9 and its 509 goes straight
            // to main's destination out5.
            b.op(Op::tailcall, {Opnd::cAddr("pair"), Opnd::c(2)});
        });
    EXPECT_EQ(runAndRead(b, {"out", "out2", "out3", "out4", "out5"}),
              (std::vector<uint32_t>{1020, 1000, 20708, 102 + 304, 509}));
}

// More arguments than the usual 64 still arrive whole.
TEST(Calls, ManyArguments) {
    ImageBuilder b = story(
        [](ImageBuilder &b) {
            // Pushing 100 down to 1 leaves 1 on top as the first argument: count returns 100 *
            // 1000 + 1.
            for (int k = 100; k >= 1; --k) b.op(Op::copy, {Opnd::c(k), Opnd::stack()});
            b.op(Op::call, {Opnd::cAddr("count"), Opnd::c(100), Opnd::ramAt("out")});
            for (int k = 100; k >= 1; --k) b.op(Op::copy, {Opnd::c(k), Opnd::stack()});
            // pair keeps only the first two of the 100 arguments, 1 and 2: 1002.
            b.op(Op::call, {Opnd::cAddr("pair"), Opnd::c(100), Opnd::ramAt("out2")});
        },
        4,
        [](ImageBuilder &b) {
            b.func("count", Locals::stackArgs(0));  // count * 1000 + first argument
            b.op(Op::mul, {Opnd::stack(), Opnd::c(1000), Opnd::stack()});
            b.op(Op::add, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
            b.op(Op::return_, {Opnd::stack()});
            b.func("pair", Locals::args(2));
            b.op(Op::mul, {Opnd::local(0), Opnd::c(1000), Opnd::stack()});
            b.op(Op::add, {Opnd::stack(), Opnd::local(4), Opnd::stack()});
            b.op(Op::return_, {Opnd::stack()});
        });
    // Set on the builder before runAndRead finishes it, so the header carries the larger stack the
    // stacked arguments need.
    b.stackSize = 0x4000;
    EXPECT_EQ(runAndRead(b, {"out", "out2"}), (std::vector<uint32_t>{100001, 1002}));
}

TEST(Calls, RecursionAndItsOverflow) {
    auto build = [](uint32_t depth) {
        return story(
            [&](ImageBuilder &b) {
                b.op(Op::callfi, {Opnd::cAddr("sum"), Opnd::c(depth), Opnd::ramAt("out")});
            },
            4,
            [](ImageBuilder &b) {
                b.func("sum", Locals::args(1));  // sum(n) = n + sum(n - 1), sum(0) = 0
                // Offset 0 returns 0 from sum when n is 0.
                b.op(Op::jz, {Opnd::local(0), Opnd::c(0)});
                b.op(Op::sub, {Opnd::local(0), Opnd::c(1), Opnd::stack()});
                // Pops n - 1 as the argument and pushes the result for the add.
                b.op(Op::callfi, {Opnd::cAddr("sum"), Opnd::stack(), Opnd::stack()});
                b.op(Op::add, {Opnd::stack(), Opnd::local(0), Opnd::stack()});
                b.op(Op::return_, {Opnd::stack()});
            });
    };
    // 100 nested frames sum to 5050; 100000 exhaust the stack.
    EXPECT_EQ(runAndRead(build(100), {"out"})[0], 5050u);
    EXPECT_FATAL(runStory(build(100000).finish()), "Stack overflow");
}

TEST(Calls, FunctionHeaderFaults) {
    auto callTo = [](const Locals &locals) {
        return story(
            [](ImageBuilder &b) { b.op(Op::callf, {Opnd::cAddr("f"), Opnd::discard()}); }, 4,
            [&](ImageBuilder &b) {
                b.func("f", locals);
                b.op(Op::return_, {Opnd::c(0)});
            });
    };
    // A type byte of 0xC2 is refused when the function is called.
    EXPECT_FATAL(runStory(callTo(Locals::format(0xC2, {})).finish()), "Not a function");
    for (uint8_t width : {1, 2})
        EXPECT_FATAL(runStory(callTo(Locals::format(0xC1, {{width, 1}})).finish()),
                     "Local variable wasn't 4 bytes wide");
    // Size 0 pairs are accepted; the counts add up.
    const uint32_t out = runOut(
        [](ImageBuilder &b) {
            b.op(Op::callfii, {Opnd::cAddr("f"), Opnd::c(3), Opnd::c(4), Opnd::ramAt("out")});
        },
        4,
        [](ImageBuilder &b) {
            // The result 7 shows that the arguments 3 and 4 reach locals 0 and 4.
            b.func("f", Locals::format(0xC1, {{4, 1}, {0, 1}}));
            b.op(Op::add, {Opnd::local(0), Opnd::local(4), Opnd::stack()});
            b.op(Op::return_, {Opnd::stack()});
        });
    EXPECT_EQ(out, 7u);
}

// Locals outside the frame end the run instead of reaching past the stack.
TEST(Calls, LocalOutsideTheFrameIsFatal) {
    for (bool store : {false, true}) {
        EXPECT_FATAL(runOnly([&](ImageBuilder &b) {
                         // Offset 0x400000 lies far past main's frame; both reading and writing it
                         // are fatal.
                         if (store) b.op(Op::copy, {Opnd::c(1), Opnd::local(0x400000)});
                         else b.op(Op::copy, {Opnd::local(0x400000), Opnd::discard()});
                     }),
                     "Out-of-bounds local variable access");
    }
    // The first word past the last local is outside too; a call's local
    // destination past it is a bad stub when the result comes back.
    EXPECT_FATAL(runOnly([](ImageBuilder &b) { b.op(Op::copy, {Opnd::local(16), Opnd::discard()}); }),
                 "Out-of-bounds local variable access");
    EXPECT_FATAL(runOnly([](ImageBuilder &b) {
                     b.op(Op::callf, {Opnd::cAddr("f"), Opnd::discard()});
                 },
                         [](ImageBuilder &b) {
                             // f has one local, at offset 0, so g's result aimed at local 4 fails
                             // only when g returns through the stub.
                             b.func("f", Locals::stackArgs(1));
                             b.op(Op::callf, {Opnd::cAddr("g"), Opnd::local(4)});
                             b.op(Op::return_, {Opnd::c(0)});
                             b.func("g", Locals::args(0));
                             b.op(Op::return_, {Opnd::c(0)});
                         }),
                 "Bad call stub");
}

// ---- Catch and throw -------------------------------------------------------------

TEST(CatchThrow, ValueReachesTheCatchDestination) {
    ImageBuilder b = story(
        [](ImageBuilder &b) {
            // Local destination: the token, then the thrown value.
            b.op(Op::catch_, {Opnd::local(0), Opnd::to("first")});
            // Reached only after the throw comes back here, with local 0 now holding 55.
            b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out")});
            b.op(Op::jump, {Opnd::to("second")});
            b.label("first");
            // First arrival, by the catch's branch: local 0 holds the token.
            b.op(Op::copy, {Opnd::local(0), Opnd::ramAt("out2")});
            // thrower throws 55 to that token, unwinding back to the catch.
            b.op(Op::callfi, {Opnd::cAddr("thrower"), Opnd::local(0), Opnd::discard()});
            b.label("second");
            // Stack destination: the token is pushed above the stub.
            b.op(Op::catch_, {Opnd::stack(), Opnd::to("third")});
            // Reached after the throw, with 77 pushed in the token's place.
            b.op(Op::copy, {Opnd::stack(), Opnd::ramAt("out3")});
            b.op(Op::jump, {Opnd::to("done")});
            b.label("third");
            // The token comes off the stack, where the catch put it.
            b.op(Op::throw_, {Opnd::c(77), Opnd::stack()});
            b.label("done");
        },
        4,
        [](ImageBuilder &b) {
            b.func("thrower", Locals::args(1));
            b.op(Op::throw_, {Opnd::c(55), Opnd::local(0)});
        });
    const auto out = runAndRead(b, {"out", "out2", "out3"});
    EXPECT_EQ(out[0], 55u);
    EXPECT_EQ(out[1], 16u + 4 * 7);  // main's frame (3 words + 4 locals) below the stub
    EXPECT_EQ(out[2], 77u);
}

// The branch operand of catch is taken from the stack before the stub is
// pushed.
TEST(CatchThrow, BranchOperandFromTheStack) {
    const uint32_t out = runOut([](ImageBuilder &b) {
        b.op(Op::copy, {Opnd::c(2), Opnd::stack()});  // offset 2: the next instruction
        // catch pops the 2 first, then pushes its stub and continues at the next instruction,
        // leaving only the stub on the stack.
        b.op(Op::catch_, {Opnd::discard(), Opnd::stack()});
        b.op(Op::stkcount, {Opnd::ramAt("out")});
    });
    EXPECT_EQ(out, 4u);  // the stub's four words
}

TEST(CatchThrow, InvalidTokensAreFatal) {
    // None of these points at a stub on the stack.
    for (uint32_t token : {12u, 0xFFFFFFF0u, 1000u}) {
        EXPECT_FATAL(runOnly([&](ImageBuilder &b) { b.op(Op::throw_, {Opnd::c(1), Opnd::c(token)}); }),
                     "Invalid catch token in throw");
    }
}

// A throw to a token that lands on words that are no call stub.
TEST(CatchThrow, ForgedStubIsRefused) {
    EXPECT_FATAL(runOnly([](ImageBuilder &b) {
                     // Four made-up words lying where a stub would lie.
                     for (uint32_t v : {0u, 0u, 0u, 0x7FFFFFF0u}) b.op(Op::copy, {Opnd::c(v), Opnd::stack()});
                     b.op(Op::stkcount, {Opnd::local(0)});
                     b.op(Op::mul, {Opnd::local(0), Opnd::c(4), Opnd::local(0)});
                     // 4 per pushed word plus 28 gives 44, the first made-up word. That is the
                     // token the real catch got above with an empty value stack.
                     b.op(Op::add, {Opnd::local(0), Opnd::c(28), Opnd::local(0)});
                     b.op(Op::throw_, {Opnd::c(1), Opnd::local(0)});
                 }),
                 "Bad call stub");
    EXPECT_FATAL(runOnly([](ImageBuilder &b) {
                     for (uint32_t v : {9u, 0u, 0u, 0u}) b.op(Op::copy, {Opnd::c(v), Opnd::stack()});
                     // Same layout, with the token given as a constant.
                     b.op(Op::throw_, {Opnd::c(1), Opnd::c(28 + 16)});
                 }),
                 "Bad call stub");
}

// ---- Other operations ------------------------------------------------------------

TEST(OtherOperations, RandomRanges) {
    ImageBuilder b = story([](ImageBuilder &b) {
        // A fixed seed makes the run repeatable, as the second run below checks.
        b.op(Op::setrandom, {Opnd::c(42)});
        // Ranges 0, 1 and -1 all give 0 here. -10 gives a value in -9..0, and 1000000 one below
        // it.
        b.op(Op::random, {Opnd::c(0), Opnd::ramAt("out")});
        b.op(Op::random, {Opnd::c(1), Opnd::ramAt("out2")});
        b.op(Op::random, {Opnd::c(-1), Opnd::ramAt("out3")});
        b.op(Op::random, {Opnd::c(-10), Opnd::ramAt("out4")});
        b.op(Op::random, {Opnd::c(1000000), Opnd::ramAt("out5")});
    });
    const auto first = runAndRead(b, {"out", "out2", "out3", "out4", "out5"});
    EXPECT_EQ(first[0], 0u);
    EXPECT_EQ(first[1], 0u);
    EXPECT_EQ(first[2], 0u);
    EXPECT_LE(int32_t(first[3]), 0);
    EXPECT_GT(int32_t(first[3]), -10);
    EXPECT_LT(first[4], 1000000u);
    // The same seed gives the same sequence.
    EXPECT_EQ(runAndRead(b, {"out", "out2", "out3", "out4", "out5"}), first);
}

TEST(OtherOperations, RestartKeepsTheProtectedBytes) {
    ImageBuilder b = story(
        [](ImageBuilder &b) {
            // On the second pass "pass" is 1, so main skips to "second".
            b.op(Op::jnz, {Opnd::ramAt("pass"), Opnd::to("second")});
            b.op(Op::copy, {Opnd::c(1), Opnd::ramAt("pass")});
            b.op(Op::copy, {Opnd::c(0x1234), Opnd::ramAt("kept")});
            b.op(Op::copy, {Opnd::c(0x5678), Opnd::ramAt("lost")});
            b.op(Op::copy, {Opnd::c(99), Opnd::stack()});
            // Protects 8 bytes from "pass": pass and kept survive the restart, lost does not.
            b.op(Op::protect, {Opnd::cAddr("pass"), Opnd::c(8)});
            // main starts over with unprotected memory reset and an empty stack, so the 99 is gone
            // and stkcount gives 0.
            b.op(Op::restart);
            b.label("second");
            b.op(Op::stkcount, {Opnd::ramAt("out")});
        },
        4, nullptr,
        [](ImageBuilder &b) {
            b.label("pass");
            b.word(0);
            b.label("kept");
            b.word(0);
            b.label("lost");
            b.word(0);
        });
    EXPECT_EQ(runAndRead(b, {"out", "pass", "kept", "lost"}),
              (std::vector<uint32_t>{0, 1, 0x1234, 0}));
}

TEST(OtherOperations, MemorySizeAndVerify) {
    ImageBuilder b = story([](ImageBuilder &b) {
        b.op(Op::getmemsize, {Opnd::ramAt("out")});
        // Success gives status 0, and getmemsize then shows 0x10000.
        b.op(Op::setmemsize, {Opnd::c(0x10000), Opnd::ramAt("out2")});
        b.op(Op::getmemsize, {Opnd::ramAt("out3")});
        b.op(Op::verify, {Opnd::ramAt("out4")});
        // verify gives 0 for the intact image; this size gives status 1.
        b.op(Op::setmemsize, {Opnd::c(0x10001), Opnd::ramAt("out5")});
    });
    const auto out = runAndRead(b, {"out", "out2", "out3", "out4", "out5"});
    EXPECT_EQ(out[1], 0u);
    EXPECT_EQ(out[2], 0x10000u);
    EXPECT_EQ(out[3], 0u);
    EXPECT_EQ(out[4], 1u);
}

TEST(OtherOperations, IllegalInstructionOnlyWhenExecuted) {
    ImageBuilder skip = story([](ImageBuilder &b) {
        b.op(Op::jump, {Opnd::to("over")});
        // The jump skips these bytes; only an illegal opcode that is executed is fatal.
        b.op(0x190);
        b.label("over");
        b.op(Op::copy, {Opnd::c(3), Opnd::ramAt("out")});
    });
    EXPECT_EQ(runAndRead(skip, {"out"})[0], 3u);
    // streamunichar is expected to stop the run as illegal when executed.
    EXPECT_FATAL(runOnly([](ImageBuilder &b) { b.op(Op::streamunichar, {Opnd::c(65)}); }),
                 "Illegal instruction");
}

TEST(OtherOperations, OutputSystemAndStringTableRegisters) {
    ImageBuilder b = story([](ImageBuilder &b) {
        b.op(Op::setiosys, {Opnd::c(1), Opnd::c(0x1234)});
        b.op(Op::getiosys, {Opnd::ramAt("out"), Opnd::ramAt("out2")});
        // story sets no string table label, so the register starts at 0.
        b.op(Op::getstringtbl, {Opnd::ramAt("out3")});
        b.op(Op::setstringtbl, {Opnd::c(0x4000)});
        b.op(Op::getstringtbl, {Opnd::ramAt("out4")});
    });
    EXPECT_EQ(runAndRead(b, {"out", "out2", "out3", "out4"}),
              (std::vector<uint32_t>{1, 0x1234, 0, 0x4000}));
}

// ---- The stack as other parts of the VM use it -------------------------------------

TEST(VmStack, PushAndPopKeepTheInterpretersLimits) {
    uint32_t words[4] = {};
    // One frame word below the value stack.
    gVM.stack = {words, words + 4, words + 1, nullptr, nullptr, words + 1};
    vmStackPush(7);
    vmStackPush(8);
    EXPECT_EQ(vmStackPop(), 8u);
    EXPECT_EQ(vmStackPop(), 7u);
    // Both values are gone; a third pop would reach the frame word.
    EXPECT_FATAL(vmStackPop(), "Stack underflow");
    // With the pointer at the array's end, the next push overflows.
    gVM.stack.pointer = words + 4;
    EXPECT_FATAL(vmStackPush(1), "Stack overflow");
    // Cleared so nothing later finds pointers into this local array.
    gVM.stack = {};
}

}  // namespace
