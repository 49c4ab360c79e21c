// What the block compiler emits: instruction bytes to operation indexes and
// operand words, folding, branch forms, stubs, fusions and block limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/vm/vmcore_harness.h"
#include "vm/compiler.h"
#include "vm/operations.h"

namespace {

using Body = std::function<void(ImageBuilder &)>;
using Code = std::vector<std::string>;

// RamStart for every story here and the line between folding and real loads: a word load folds to
// a constant only if all four of its bytes lie below 0x200.
constexpr uint32_t kRamStart = 0x200;

// A story whose main runs `body` from label "at", then quits.  ROM holds
// "rom" (0x11223344) and "edge" (0xA1A2A3A4, the last word below RamStart);
// RAM starts at 0x200 with "ram" (0xB1B2B3B4).
ImageBuilder story(const Body &body, const Body &extra = nullptr) {
    ImageBuilder b;
    b.label("rom");
    b.word(0x11223344);
    b.func("main", Locals::args(4));
    b.label("at");
    body(b);
    b.op(Op::quit);
    if (extra) extra(b);
    // "edge" sits at 0x1FC, so its word ends exactly at RamStart; the fold cases below probe the
    // bytes on either side of this edge.
    b.at(kRamStart - 4);
    b.label("edge");
    b.word(0xA1A2A3A4);
    b.startRam(kRamStart);
    b.label("ram");
    b.word(0xB1B2B3B4);
    // RAM gets 256 bytes in all: the 4-byte "ram" word plus 252 zeros, from 0x200 up to 0x300.
    b.zeros(252);
    return b;
}

// Compiles the single block that starts at label "at" in the finished image; the options carry
// switches such as peephole, debug and cacheRam.
CompiledBlock compile(const ImageBuilder &b, CompileOptions options = {}) {
    return compileAt(b.finish(), b.address("at"), options);
}

// Keeps only the listing: each entry is an operation name followed by its operand words in
// decimal.
Code code(const Body &body, CompileOptions options = {}) { return compile(story(body), options).code; }

// Formats a number in decimal, the way operand words appear in the listing, so expected lines can
// be built from addresses.
std::string n(uint32_t v) { return std::to_string(v); }

// ---- Operands -------------------------------------------------------------------

TEST(CompileOperands, LoadsBelowRamStartFoldIntoConstants) {
    // "rom" comes before main, so its address does not depend on the body; an empty story is
    // enough to learn it.
    ImageBuilder b = story([](ImageBuilder &) {});
    const uint32_t rom = b.address("rom");
    struct Case {
        Opnd source;
        Code expected;
    };
    // 287454020 is 0x11223344 and 2711790500 is 0xA1A2A3A4 in decimal. In the last case, rom -
    // kRamStart underflows, and adding RamStart back wraps round to rom, so the load folds like
    // the direct one.
    const Case cases[] = {
        {Opnd::at("rom"), {"L1_const_L2_const 287454020 0", "add_discard"}},
        {Opnd::addr(kRamStart - 4), {"L1_const_L2_const 2711790500 0", "add_discard"}},
        // A word that starts below RamStart but ends above it is not folded.
        {Opnd::addr(kRamStart - 2), {"L1_addr_L2_const " + n(kRamStart - 2) + " 0", "add_discard"}},
        {Opnd::addr(kRamStart - 1), {"L1_addr_L2_const " + n(kRamStart - 1) + " 0", "add_discard"}},
        {Opnd::addr(kRamStart), {"L1_addr_L2_const " + n(kRamStart) + " 0", "add_discard"}},
        {Opnd::ram(0), {"L1_addr_L2_const " + n(kRamStart) + " 0", "add_discard"}},
        // RamStart-relative modes wrap round to the image too.
        {Opnd::ram(rom - kRamStart, 4), {"L1_const_L2_const 287454020 0", "add_discard"}},
    };
    // Each source becomes add's first operand next to a constant 0 with a discarded result; quit
    // is appended because every story ends in it.
    for (const Case &c : cases) {
        EXPECT_EQ(code([&](ImageBuilder &b) { b.op(Op::add, {c.source, Opnd::c(0), Opnd::discard()}); }),
                  [&] { Code e = c.expected; e.push_back("quit"); return e; }());
    }
}

// 17 is 0x11, the first byte of the word 0x11223344, so the image holds words high byte first; 164
// is 0xA4 and 41892 is 0xA3A4. A 16-bit read at RamStart - 1 takes a RAM byte and stays a load
// (L1_addr16). Local byte offset 8 is stored as word index 2.
TEST(CompileOperands, NarrowLoadsAndStores) {
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::copyb, {Opnd::at("rom"), Opnd::ramAt("ram")}); }),
              (Code{"L1_const 17", "copyb_discard", "S1_addr8 " + n(kRamStart), "quit"}));
    // The last byte and 16 bits below RamStart still fold.
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::copyb, {Opnd::addr(kRamStart - 1), Opnd::stack()}); }),
              (Code{"L1_const 164", "copyb_S1_stack", "quit"}));
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::copys, {Opnd::addr(kRamStart - 2), Opnd::stack()}); }),
              (Code{"L1_const 41892", "copys_S1_stack", "quit"}));
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::copys, {Opnd::addr(kRamStart - 1), Opnd::ramAt("ram")}); }),
              (Code{"L1_addr16 " + n(kRamStart - 1), "copys_discard", "S1_addr16 " + n(kRamStart), "quit"}));
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::copy, {Opnd::ramAt("ram"), Opnd::local(8)}); }),
              (Code{"L1_addr " + n(kRamStart), "S1_local 2", "quit"}));
}

// The store operand decides the operation's suffix. The loads line stays the same in every case,
// because the load operands never change.
TEST(CompileOperands, StoreModes) {
    auto add = [](Opnd store) {
        return code([&](ImageBuilder &b) { b.op(Op::add, {Opnd::local(0), Opnd::local(4), store}); });
    };
    const std::string loads = "L1_local_L2_local 0 1";
    EXPECT_EQ(add(Opnd::discard()), (Code{loads, "add_discard", "quit"}));
    // A constant store operand keeps no result, whether it fits one byte (7) or needs a wider form
    // (0x12345).
    EXPECT_EQ(add(Opnd::c(7)), (Code{loads, "add_discard", "quit"}));  // a constant discards
    EXPECT_EQ(add(Opnd::c(0x12345)), (Code{loads, "add_discard", "quit"}));
    EXPECT_EQ(add(Opnd::stack()), (Code{loads, "add_S1_stack", "quit"}));
    // Byte offset 13 becomes word 3: the listing drops the low two bits.
    EXPECT_EQ(add(Opnd::local(13)), (Code{loads, "add_S1_local 3", "quit"}));
    EXPECT_EQ(add(Opnd::addr(0x300)), (Code{loads, "add_S1_addr 768", "quit"}));
    // A RamStart-relative store is resolved at compile time: ram(8) becomes the absolute address
    // 0x208.
    EXPECT_EQ(add(Opnd::ram(8)), (Code{loads, "add_S1_addr " + n(kRamStart + 8), "quit"}));
    // Second results use S2 and are never fused.
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::getiosys, {Opnd::stack(), Opnd::local(4)}); }),
              (Code{"getiosys", "S1_stack", "S2_local 1", "quit"}));
}

// A refused load mode in the first instruction leaves a block that holds only error_bad_opcode,
// carrying that instruction's address.
TEST(CompileOperands, RefusedModesAndOpcodes) {
    ImageBuilder b = story([](ImageBuilder &b) { b.op(Op::add, {Opnd::raw(4), Opnd::c(1), Opnd::discard()}); });
    const uint32_t at = b.address("at");
    EXPECT_EQ(compile(b).code, (Code{"error_bad_opcode " + n(at)}));
    // Each of these opcodes is refused in the same way, whether it is a one-byte or a wider
    // encoding.
    for (uint32_t opcode : {Op::streamunichar, 0x190u, 0x7942u, 0x01u}) {
        ImageBuilder c = story([&](ImageBuilder &b) { b.op(opcode, {}); });
        EXPECT_EQ(compile(c).code, (Code{"error_bad_opcode " + n(at)})) << opcode;
    }
    // A refused load mode 12 in a later instruction keeps the instructions before it.
    ImageBuilder d = story([](ImageBuilder &b) {
        b.op(Op::nop);
        b.label("bad");
        b.op(Op::copy, {Opnd::raw(12), Opnd::discard()});
    });
    // The nop before the bad instruction stays in the block; the refusal takes the place of
    // everything from "bad" on.
    const CompiledBlock block = compile(d);
    EXPECT_EQ(block.code, (Code{"nop", "error_bad_opcode " + n(d.address("bad"))}));
    // The block covers the bytes read up to the refusal: opcode and modes.
    EXPECT_EQ(block.vmLength, d.address("bad") + 2 - at);
}

// The same instructions, written with 1-, 2- and 4-byte opcode forms, give identical listings, so
// opcode width never reaches compiled code.
TEST(CompileOperands, OpcodeEncodings) {
    const Code expected = {"nop", "L1_const_L2_const 1 2", "add_S1_stack", "quit"};
    for (int bytes : {1, 2, 4}) {
        EXPECT_EQ(code([&](ImageBuilder &b) {
                      b.op(Op::nop, {}, bytes);
                      b.op(Op::add, {Opnd::c(1), Opnd::c(2), Opnd::stack()}, bytes);
                  }),
                  expected)
            << bytes;
    }
}

// Private opcodes load their operands like any other; 256 is the constant 0x100, fused with the
// stack operand into one load.
TEST(CompileOperands, PrivateOpcodes) {
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::vell_setcacheram, {Opnd::c(1)}); }),
              (Code{"L1_const 1", "vell_setcacheram", "quit"}));
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::vell_prunecache, {Opnd::c(0x100), Opnd::stack()}); }),
              (Code{"L1_const_L2_stack 256", "vell_prunecache", "quit"}));
}

// ---- Branches -------------------------------------------------------------------

TEST(CompileBranches, ConstantOffsets) {
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::jz, {Opnd::local(0), Opnd::c(0)}); }),
              (Code{"L1_local 0", "jz_return0", "quit"}));
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::jz, {Opnd::local(0), Opnd::c(1)}); }),
              (Code{"L1_local 0", "jz_return1", "quit"}));
    // Offset 2: the next instruction, which is in the block.
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::jz, {Opnd::local(0), Opnd::c(2)}); }),
              (Code{"L1_local 0", "jz_by 0", "quit"}));
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::jleu, {Opnd::local(0), Opnd::c(5), Opnd::c(1)}); }),
              (Code{"L1_local_L2_const 0 5", "jleu_return1", "quit"}));
    // An unconditional return ends the block, so no quit follows it.
    EXPECT_EQ(code([](ImageBuilder &b) { b.op(Op::jump, {Opnd::c(0)}); }), (Code{"jump_return0"}));
}

// An offset taken from the stack cannot be resolved, so jeq_var carries the address after the
// instruction, and the target is worked out from it at run time.
TEST(CompileBranches, RunTimeOffsets) {
    ImageBuilder b = story([](ImageBuilder &b) {
        b.op(Op::jeq, {Opnd::local(0), Opnd::c(3), Opnd::stack()});
        b.label("next");
    });
    const std::string next = n(b.address("next"));
    EXPECT_EQ(compile(b).code, (Code{"L1_local_L2_const 0 3", "L3_stack", "jeq_var " + next, "quit"}));
    // With peephole off, each load stays a separate operation instead of a fused pair.
    CompileOptions plain;
    plain.peephole = 0;
    EXPECT_EQ(compile(b, plain).code,
              (Code{"L1_local 0", "L2_const 3", "L3_stack", "jeq_var " + next, "quit"}));
}

// A forward branch keeps the block going through return and jump until the
// target is compiled; it then becomes an in-block jump.
TEST(CompileBranches, ForwardBranchOverReturn) {
    // jz_by 11 counts code words: return_L1_const 5 (2) + jump_by 7 (2) + seven nops (7) = 11.
    // jump_by 7 skips exactly the seven nops.
    ImageBuilder b = story([](ImageBuilder &b) {
        b.op(Op::jz, {Opnd::local(0), Opnd::to("target")});
        b.op(Op::return_, {Opnd::c(5)});
        b.op(Op::jump, {Opnd::to("target")});
        for (int i = 0; i < 7; ++i) b.op(Op::nop);
        b.label("target");
        b.op(Op::return_, {Opnd::local(0)});
    });
    const Code got = compile(b).code;
    const Code expected = {"L1_local 0", "jz_by 11", "return_L1_const 5", "jump_by 7", "nop", "nop", "nop",
                           "nop",        "nop",      "nop",               "nop",       "return_L1_local 0"};
    EXPECT_EQ(got, expected);
}

// jlt_by -10 goes back over L1_local_L2_const 0 1 (3 words), add_S1_local 0 (2), L1_local_L2_const
// 0 10 (3) and itself (2) to reach "top".
TEST(CompileBranches, BackwardAndMidInstructionTargets) {
    ImageBuilder b = story([](ImageBuilder &b) {
        b.label("top");
        b.op(Op::add, {Opnd::local(0), Opnd::c(1), Opnd::local(0)});
        b.op(Op::jlt, {Opnd::local(0), Opnd::c(10), Opnd::to("top")});
        b.op(Op::jump, {Opnd::to("mid")});
    });
    // "mid" points one byte into the first instruction.
    b.labels["mid"] = b.address("top") + 1;
    // The jump to "mid" is not to an instruction start, so it leaves the block as jump_const with
    // its address; being unconditional, it ends the block without quit.
    const CompiledBlock block = compile(b);
    EXPECT_EQ(block.code, (Code{"L1_local_L2_const 0 1", "add_S1_local 0", "L1_local_L2_const 0 10",
                                "jlt_by -10", "jump_const " + n(b.address("top") + 1)}));
}

// ---- Stubs and fusions ------------------------------------------------------------

TEST(CompileStubs, CallStubsCarryByteOffsets) {
    // The call stub keeps the store as byte offset 8, while the later plain store to the same
    // local uses word index 2.
    ImageBuilder b = story([](ImageBuilder &b) {
        b.op(Op::call, {Opnd::local(0), Opnd::c(2), Opnd::local(8)});
        b.label("after");
        b.op(Op::copy, {Opnd::stack(), Opnd::local(8)});
    });
    const std::string after = n(b.address("after"));
    // "after" is listed before the block's own start address "at".
    const CompiledBlock block = compile(b);
    EXPECT_EQ(block.code, (Code{"L1_local_L2_const 0 2", "args_stack_call_stub_local 8 " + after,
                                "L1_stack", "S1_local 2", "quit"}));
    // The instruction after the stub is an entry point.
    EXPECT_EQ(block.entryAddresses, (std::vector<uint32_t>{b.address("after"), b.address("at")}));
}

// A fixed-argument call loads its arguments and then uses args_N; call takes its count from an
// operand and fuses it with the stub as args_stack. The save and undo stubs keep the store mode,
// and a constant store becomes discard.
TEST(CompileStubs, ResultStubFamilies) {
    struct Case {
        Body body;
        Code expected;  // "%" stands for the resume address
    };
    const Case cases[] = {
        {[](ImageBuilder &b) { b.op(Op::callf, {Opnd::local(0), Opnd::discard()}); },
         {"L1_local 0", "args_0", "call_stub_discard %"}},
        {[](ImageBuilder &b) { b.op(Op::callfiii, {Opnd::local(0), Opnd::c(1), Opnd::c(2), Opnd::c(3), Opnd::stack()}); },
         {"L1_local_L2_const 0 1", "L3_const 2", "L4_const 3", "args_3", "call_stub_stack %"}},
        {[](ImageBuilder &b) { b.op(Op::call, {Opnd::local(0), Opnd::c(0), Opnd::ram(4)}); },
         {"L1_local_L2_const 0 0", "args_stack_call_stub_addr " + n(kRamStart + 4) + " %"}},
        {[](ImageBuilder &b) { b.op(Op::save, {Opnd::c(9), Opnd::local(4)}); },
         {"L1_const 9", "save_stub_local 4 %"}},
        {[](ImageBuilder &b) { b.op(Op::saveundo, {Opnd::c(1)}); }, {"undo_stub_discard %"}},
        {[](ImageBuilder &b) { b.op(Op::saveundo, {Opnd::addr(0x300)}); }, {"undo_stub_addr 768 %"}},
    };
    for (const Case &c : cases) {
        ImageBuilder b = story([&](ImageBuilder &b) {
            c.body(b);
            b.label("after");
        });
        Code expected;
        for (std::string line : c.expected) {
            if (auto p = line.find('%'); p != std::string::npos) line.replace(p, 1, n(b.address("after")));
            expected.push_back(line);
        }
        expected.push_back("quit");
        EXPECT_EQ(compile(b).code, expected);
    }
}

// catch loads its branch operand first, then pushes its stub, then always
// branches at run time; a constant offset never becomes a return form.
TEST(CompileStubs, Catch) {
    // Both a constant 0 and a stack offset give jump_var after the stub, so even offset 0 is
    // resolved at run time, not turned into a return.
    for (bool fromStack : {false, true}) {
        ImageBuilder b = story([&](ImageBuilder &b) {
            b.op(Op::catch_, {Opnd::local(4), fromStack ? Opnd::stack() : Opnd::c(0)});
            b.label("after");
        });
        const std::string after = n(b.address("after"));
        EXPECT_EQ(compile(b).code, (Code{fromStack ? "L1_stack" : "L1_const 0", "catch_stub_local 4 " + after,
                                         "jump_var " + after, "quit"}));
    }
}

TEST(CompileFusions, PairsAndTheirIndexes) {
    struct Case {
        Body body;
        Code fused, plain;
    };
    // In the unfused add, the result goes to add_discard and is then stored by a separate
    // S1_stack; fusing folds both into add_S1_stack. copy from stack to stack looks the same
    // either way.
    const Case cases[] = {
        {[](ImageBuilder &b) { b.op(Op::add, {Opnd::c(3), Opnd::stack(), Opnd::stack()}); },
         {"L1_const_L2_stack 3", "add_S1_stack"}, {"L1_const 3", "L2_stack", "add_discard", "S1_stack"}},
        {[](ImageBuilder &b) { b.op(Op::copy, {Opnd::stack(), Opnd::stack()}); },
         {"L1_stack", "S1_stack"}, {"L1_stack", "S1_stack"}},
        {[](ImageBuilder &b) { b.op(Op::call, {Opnd::local(0), Opnd::c(0), Opnd::discard()}); },
         {"L1_local_L2_const 0 0", "args_stack_call_stub_discard %"},
         {"L1_local 0", "L2_const 0", "args_stack", "call_stub_discard %"}},
        {[](ImageBuilder &b) { b.op(Op::return_, {Opnd::ramAt("ram")}); },
         {"return_L1_addr " + n(kRamStart)}, {"L1_addr " + n(kRamStart), "return"}},
        {[](ImageBuilder &b) { b.op(Op::astorebit, {Opnd::stack(), Opnd::ramAt("ram"), Opnd::local(4)}); },
         {"L1_stack_L2_addr " + n(kRamStart), "astorebit_L3_local 1"},
         {"L1_stack", "L2_addr " + n(kRamStart), "L3_local 1", "astorebit"}},
        {[](ImageBuilder &b) { b.op(Op::aloadbit, {Opnd::ramAt("ram"), Opnd::local(4), Opnd::ramAt("ram")}); },
         {"L1_addr_L2_local " + n(kRamStart) + " 1", "aloadbit_S1_addr " + n(kRamStart)},
         {"L1_addr " + n(kRamStart), "L2_local 1", "aloadbit_discard", "S1_addr " + n(kRamStart)}},
        // Narrow stores never fuse.
        {[](ImageBuilder &b) { b.op(Op::copyb, {Opnd::local(0), Opnd::ramAt("ram")}); },
         {"L1_local 0", "copyb_discard", "S1_addr8 " + n(kRamStart)},
         {"L1_local 0", "copyb_discard", "S1_addr8 " + n(kRamStart)}},
    };
    for (const Case &c : cases) {
        ImageBuilder b = story([&](ImageBuilder &b) {
            c.body(b);
            b.label("after");
        });
        // Return forms end the block, so only other listings get the trailing quit.
        auto fill = [&](Code lines) {
            for (std::string &line : lines)
                if (auto p = line.find('%'); p != std::string::npos) line.replace(p, 1, n(b.address("after")));
            const bool ends = lines.back().rfind("return", 0) == 0;
            if (!ends) lines.push_back("quit");
            return lines;
        };
        EXPECT_EQ(compile(b).code, fill(c.fused));
        CompileOptions plain;
        plain.peephole = 0;
        EXPECT_EQ(compile(b, plain).code, fill(c.plain));
    }
}

// The fused indexes follow their formulas.
TEST(CompileFusions, IndexFormulas) {
    // Fused double loads sit at 37 + 11 × second mode + first mode: for example, local then const
    // is 37 + 0 + 2 = 59, "L1_local_L2_const".
    const char *modes[] = {"const", "stack", "local", "addr"};
    for (uint32_t m = 0; m < 4; ++m) {
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(std::string(gOpNames[37 + 11 * k + m]),
                      std::string("L1_") + modes[m] + "_L2_" + modes[k]);
        }
    }
    EXPECT_STREQ(gOpNames[169], "return_L1_const");
    EXPECT_STREQ(gOpNames[174], "return_L1_stack");
    EXPECT_STREQ(gOpNames[179], "return_L1_addr");
    EXPECT_STREQ(gOpNames[184], "return_L1_local");
    EXPECT_STREQ(gOpNames[184 + 4], "astorebit_L3_local");
    // The names from 85 to 105 end in an 8-character suffix that is cut off; their _S1_stack,
    // _S1_local and _S1_addr forms follow at steps of 21.
    for (uint32_t x = 85; x <= 105; ++x) {
        const std::string base = std::string(gOpNames[x]).substr(0, std::string(gOpNames[x]).size() - 8);
        EXPECT_EQ(gOpNames[x + 21], base + "_S1_stack");
        EXPECT_EQ(gOpNames[x + 42], base + "_S1_local");
        EXPECT_EQ(gOpNames[x + 63], base + "_S1_addr");
    }
    // The names from 194 to 206 lose a 4-character suffix; their _const, _by, _return0 and
    // _return1 forms follow at steps of 13.
    for (uint32_t x = 194; x <= 206; ++x) {
        const std::string base = std::string(gOpNames[x]).substr(0, std::string(gOpNames[x]).size() - 4);
        EXPECT_EQ(gOpNames[x + 13], base + "_const");
        EXPECT_EQ(gOpNames[x + 26], base + "_by");
        EXPECT_EQ(gOpNames[x + 39], base + "_return0");
        EXPECT_EQ(gOpNames[x + 52], base + "_return1");
    }
    EXPECT_STREQ(gOpNames[84], "nop");
    EXPECT_STREQ(gOpNames[290], "error_bad_opcode");
}

// Each instruction start gets a debug_step carrying its address, including the point after the
// loop. jlt_by grows to -16 because it now also goes back over two 3-word debug_steps (-10 - 6 =
// -16).
TEST(CompileDebug, EveryInstructionStartsWithDebugStep) {
    ImageBuilder b = story([](ImageBuilder &b) {
        b.label("top");
        b.op(Op::add, {Opnd::local(0), Opnd::c(1), Opnd::local(0)});
        b.label("second");
        b.op(Op::jlt, {Opnd::local(0), Opnd::c(10), Opnd::to("top")});
        b.label("third");
    });
    CompileOptions debug;
    debug.debug = 1;
    EXPECT_EQ(compile(b, debug).code,
              (Code{"debug_step " + n(b.address("top")) + " 16", "L1_local_L2_const 0 1", "add_S1_local 0",
                    "debug_step " + n(b.address("second")) + " 38", "L1_local_L2_const 0 10",
                    "jlt_by -16", "debug_step " + n(b.address("third")) + " 288", "quit"}));
}

// ---- Blocks ----------------------------------------------------------------------

TEST(CompileBlocks, EntryHashSize) {
    // 40 words give 2 and 39 give 1. An empty cache still gets a size of 1, never 0.
    EXPECT_EQ(entryHashSize(0x40000 / 4), 4096u);
    EXPECT_EQ(entryHashSize(160 / 4), 2u);
    EXPECT_EQ(entryHashSize(156 / 4), 1u);
    EXPECT_EQ(entryHashSize(0), 1u);
}

TEST(CompileBlocks, CodeInRamHasEntryNodesOnlyWithCacheRam) {
    // The block's code lies in RAM; it holds a call whose return point is a second entry besides
    // the block start.
    auto build = [] {
        ImageBuilder b;
        b.func("main", Locals::args(0));
        b.op(Op::quit);
        b.startRam(kRamStart);
        b.label("at");
        b.op(Op::nop);
        b.op(Op::callf, {Opnd::c(0x24), Opnd::discard()});
        b.op(Op::quit);
        return b;
    };
    ImageBuilder b = build();
    // Without cacheRam, code in RAM gets no entry nodes; with cacheRam, the start and the return
    // point after callf each get one.
    EXPECT_EQ(compile(b).entryCount, 0u);
    CompileOptions ram;
    ram.cacheRam = 1;
    EXPECT_EQ(compile(b, ram).entryCount, 2u);

    // An instruction that starts in the image and ends in RAM.
    ImageBuilder s;
    // ramStart is set by hand after the zeros, so the 5-byte copy placed at 0x1FD runs across the
    // boundary to 0x202.
    s.func("main", Locals::args(0));
    s.at(kRamStart - 3);
    s.label("at");
    s.op(Op::copy, {Opnd::c(0x1234), Opnd::discard()});  // 5 bytes
    s.op(Op::quit);
    s.zeros(256);
    s.ramStart = kRamStart;
    // An instruction that ends in RAM counts as code in RAM: it gets no node without cacheRam and
    // one node with it.
    EXPECT_EQ(compile(s).entryCount, 0u);
    EXPECT_EQ(compile(s, ram).entryCount, 1u);
}

// A long straight run stops where code offset + 3 x instructions would pass
// 32000 words and ends in a jump to the first instruction it left out.
TEST(CompileBlocks, BlockLengthLimit) {
    // Each copy takes 10 bytes: an opcode byte, a mode byte, a 4-byte constant and a 4-byte
    // address. The 7000 copies are far more than fit in one block.
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.label("at");
    for (int i = 0; i < 7000; ++i) b.op(Op::copy, {Opnd::c(0x12345678), Opnd::ramAt("ram")});
    b.op(Op::quit);
    b.startRam();
    b.label("ram");
    b.zeros(256);
    const CompiledBlock block = compile(b);
    // Each copy: L1_const + value, S1_addr + address = 4 words; 7 per
    // instruction with its reserve: the 4571st no longer fits.
    const uint32_t kept = (32000 - 3) / 7;  // instructions before the cut
    // (32000 - 3) / 7 = 4571 copies are kept, each giving two listing lines, plus the closing
    // jump: 9143 entries.
    ASSERT_EQ(block.code.size(), 2 * kept + 1);
    // The first copy left out starts 45710 bytes (10 × 4571) after "at", and the closing jump goes
    // there.
    const uint32_t cut = b.address("at") + 10 * kept;
    EXPECT_EQ(block.code.back(), "jump_const " + n(cut));
    // The block covers only the bytes of the copies it kept, which is why its length stays under
    // the word limit.
    EXPECT_EQ(block.vmLength, 10 * kept);
    EXPECT_LT(block.sizeWords, 32000u);
}

}  // namespace
