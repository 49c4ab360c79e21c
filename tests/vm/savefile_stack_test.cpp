// A saved stack damaged byte by byte: the restore either refuses the file and
// the game goes on exactly as it was, or the restored game plays on to its
// end.  Its stack never breaks later (a bad call stub, a stack underflow, a
// local out of bounds), which would end the game that was running.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/image_builder.h"
#include "tests/vm/savefile_support.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/memory.h"

namespace {

// Where "Stks" data starts in a saved file: FORM header, IFhd, Stks header.
constexpr uint32_t kStackData = 12 + 8 + 128 + 8;

// A story four calls deep when it saves, with a result stub of each kind on
// the way (stored at an address, in a local, pushed, discarded) and values on
// the value stacks.  The deepest function saves into a memory stream, then
// changes the game, inverts the byte `flip` of the saved file, and restores
// it.  Refused or not, every function returns and main plays three more
// turns; every value is used only in sums, so a damaged value may change the
// results but cannot break the stack.
//
// log (protected): +0 save result, +4 restore result, +8 1 when the game went
// on after a refused restore, +12 1 when it went on after the save (restored),
// +16 main's total, +20 the turns' sum, +24 the counter, +28 1 at the end.
std::vector<uint8_t> damagedRestoreStory(uint32_t flip, ImageBuilder &b) {
    b.func("main", Locals::args(2));
    b.op(Op::setiosys, {Opnd::c(2), Opnd::c(0)});
    b.op(Op::protect, {Opnd::cAddr("log"), Opnd::c(32)});
    b.op(Op::copy, {Opnd::c(5), Opnd::at("counter")});
    glkCall(b, 0x43, {Opnd::c(0), Opnd::c(1), Opnd::c(0x800), Opnd::cAddr("buffer")}, Opnd::at("out"));
    b.op(Op::callfii, {Opnd::cAddr("outer"), Opnd::c(3), Opnd::c(4), Opnd::at("log+16")});
    for (int turn = 0; turn < 3; turn++) {
        b.op(Op::callfi, {Opnd::cAddr("turn"), Opnd::local(0), Opnd::local(4)});
        b.op(Op::add, {Opnd::local(4), Opnd::local(0), Opnd::local(0)});
    }
    b.op(Op::copy, {Opnd::local(0), Opnd::at("log+20")});
    b.op(Op::copy, {Opnd::at("counter"), Opnd::at("log+24")});
    b.op(Op::copy, {Opnd::c(1), Opnd::at("log+28")});
    b.op(Op::return_, {Opnd::c(0)});

    // outer(a, b, c): a + b and 7 wait on its value stack over the call.
    b.func("outer", Locals::args(3));
    b.op(Op::add, {Opnd::local(0), Opnd::local(4), Opnd::stack()});
    b.op(Op::copy, {Opnd::c(7), Opnd::stack()});
    b.op(Op::callfi, {Opnd::cAddr("middle"), Opnd::local(0), Opnd::local(8)});
    b.op(Op::add, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
    b.op(Op::add, {Opnd::stack(), Opnd::local(8), Opnd::stack()});
    b.op(Op::return_, {Opnd::stack()});

    // middle: arguments on the stack; keeps twice its argument there.
    b.func("middle", Locals::stackArgs(1));
    b.op(Op::copy, {Opnd::stack(), Opnd::local(0)});
    b.op(Op::mul, {Opnd::stack(), Opnd::c(2), Opnd::stack()});
    b.op(Op::call, {Opnd::cAddr("inner"), Opnd::c(0), Opnd::stack()});
    b.op(Op::add, {Opnd::stack(), Opnd::stack(), Opnd::stack()});
    b.op(Op::add, {Opnd::stack(), Opnd::local(0), Opnd::stack()});
    b.op(Op::return_, {Opnd::stack()});

    b.func("inner", Locals::args(1));
    b.op(Op::copy, {Opnd::c(9), Opnd::local(0)});
    b.op(Op::callf, {Opnd::cAddr("deepest"), Opnd::discard()});
    b.op(Op::add, {Opnd::local(0), Opnd::at("counter"), Opnd::stack()});
    b.op(Op::return_, {Opnd::stack()});

    b.func("deepest", Locals::args(2));
    b.op(Op::copy, {Opnd::c(11), Opnd::local(4)});
    b.op(Op::save, {Opnd::at("out"), Opnd::local(0)});
    b.op(Op::jeq, {Opnd::local(0), Opnd::c(-1), Opnd::to("restored")});
    b.op(Op::copy, {Opnd::local(0), Opnd::at("log")});
    b.op(Op::copy, {Opnd::c(99), Opnd::at("counter")});
    glkCall(b, 0x44, {Opnd::c(0), Opnd::at("out")}, Opnd::discard());
    b.op(Op::aloadb, {Opnd::cAddr("buffer"), Opnd::c(flip, 4), Opnd::stack()});
    b.op(Op::bitxor_, {Opnd::stack(), Opnd::c(0xFF), Opnd::stack()});
    b.op(Op::astoreb, {Opnd::cAddr("buffer"), Opnd::c(flip, 4), Opnd::stack()});
    glkCall(b, 0x43, {Opnd::c(0), Opnd::c(2), Opnd::c(0x800), Opnd::cAddr("buffer")}, Opnd::at("in"));
    b.op(Op::restore, {Opnd::at("in"), Opnd::at("log+4")});
    b.op(Op::copy, {Opnd::c(1), Opnd::at("log+8")});
    b.op(Op::return_, {Opnd::local(4)});
    b.label("restored");
    b.op(Op::copy, {Opnd::c(1), Opnd::at("log+12")});
    b.op(Op::return_, {Opnd::local(4)});

    b.func("turn", Locals::args(1));
    b.op(Op::callfi, {Opnd::cAddr("leaf"), Opnd::local(0), Opnd::stack()});
    b.op(Op::add, {Opnd::stack(), Opnd::c(1), Opnd::stack()});
    b.op(Op::return_, {Opnd::stack()});

    b.func("leaf", Locals::args(1));
    b.op(Op::mul, {Opnd::local(0), Opnd::c(3), Opnd::stack()});
    b.op(Op::add, {Opnd::stack(), Opnd::at("counter"), Opnd::stack()});
    b.op(Op::return_, {Opnd::stack()});

    b.startRam();
    b.zeroWords({"counter", "out", "in", "log", "log+4", "log+8", "log+12", "log+16", "log+20", "log+24",
                 "log+28"});
    b.align(4);
    b.label("buffer");
    b.zeros(0x800);
    return b.finish();
}

// What one run ends with: the log and the saved file's stack length when
// the story reached its end, else the fatal error that ended it.
struct Outcome {
    bool ended = false;
    uint32_t log[8] = {};
    uint32_t stackLength = 0;
    std::string error;
};

// Runs the story in a child process, so that a fatal error ends only the
// child.
Outcome play(uint32_t flip) {
    int results[2], errors[2];
    if (pipe(results) != 0 || pipe(errors) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(results[0]);
        close(errors[0]);
        dup2(errors[1], 2);
        ImageBuilder b;
        const std::vector<uint8_t> image = damagedRestoreStory(flip, b);
        ensureObjectRegistry();
        runStory(image);
        uint32_t words[9];
        for (uint32_t i = 0; i < 8; i++) words[i] = memRead32(b.address("log") + 4 * i);
        words[8] = memRead32(b.address("buffer") + kStackData - 4);
        _exit(write(results[1], words, sizeof words) == sizeof words ? 0 : 3);
    }
    close(results[1]);
    close(errors[1]);
    Outcome outcome;
    uint32_t words[9];
    outcome.ended = read(results[0], words, sizeof words) == sizeof words;
    std::copy(words, words + 8, outcome.log);
    outcome.stackLength = words[8];
    char buffer[512];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;) outcome.error.append(buffer, size_t(n));
    close(results[0]);
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) outcome.ended = false;
    return outcome;
}

std::vector<uint32_t> gameResults(const Outcome &o) { return {o.log[4], o.log[5], o.log[6]}; }

TEST(DamagedSavedStack, EveryByteFlipIsRefusedOrPlaysOnWithoutAStackFault) {
    // The game as it goes on after a refused restore: the "FORM" spoilt.
    const Outcome refused = play(0);
    ASSERT_TRUE(refused.ended) << refused.error;
    ASSERT_EQ(refused.log[0], 0u) << "the save succeeds";
    ASSERT_EQ(refused.log[1], 1u) << "the restore fails";
    ASSERT_EQ(refused.log[2], 1u);
    ASSERT_EQ(refused.log[6], 99u) << "the counter as the game changed it";
    ASSERT_GT(refused.stackLength, 100u);

    int restoredCount = 0, refusedCount = 0;
    for (uint32_t k = 0; k < refused.stackLength; k++) {
        const Outcome o = play(kStackData + k);
        SCOPED_TRACE(testing::Message() << "stack byte " << k << " (word " << k / 4 << ")");
        EXPECT_TRUE(o.ended) << o.error;
        if (!o.ended) continue;
        EXPECT_EQ(o.log[0], 0u);
        if (o.log[2] == 1) {
            ++refusedCount;
            EXPECT_EQ(o.log[1], 1u);
            EXPECT_EQ(o.log[3], 0u);
            EXPECT_EQ(gameResults(o), gameResults(refused)) << "a refused restore changed the game";
        } else {
            ++restoredCount;
            EXPECT_EQ(o.log[3], 1u) << "the game goes on after its save";
            EXPECT_EQ(o.log[6], 5u) << "with the counter as it was saved";
        }
    }
    // Both kinds occur: damaged frames and stubs are refused, damaged values
    // restore.
    EXPECT_GT(refusedCount, 0);
    EXPECT_GT(restoredCount, 0);
}

}  // namespace
