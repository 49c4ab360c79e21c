// Stories that save, change their state and restore it, run by the
// interpreter with the library's real file references and streams: the
// restored story continues after its save with -1 in the save's destination.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/support/image_builder.h"
#include "tests/support/temp_directory.h"
#include "tests/vm/savefile_support.h"
#include "tests/vm/vmcore_harness.h"
#include "vm/memory.h"

namespace {

enum class Medium { file, memory };
enum class Destination { address, local };

void PrintTo(Medium m, std::ostream *out) { *out << (m == Medium::file ? "file" : "memory"); }
void PrintTo(Destination d, std::ostream *out) {
    *out << (d == Destination::address ? "address" : "local");
}

// main: protects a 16-byte log, sets the counter to 5, saves, logs the save's
// result, sets the counter to 99, restores, and logs 1 if the restore failed.
// After a restore it logs the counter.  log: +0 first save result, +4 restore
// result on failure, +8 reached after a failed restore, +12 counter after
// the restore.
std::vector<uint8_t> saveRestoreStory(Medium medium, Destination destination, ImageBuilder &b) {
    auto openStream = [&](uint32_t fmode, const char *into) {
        if (medium == Medium::file)
            glkCall(b, 0x42, {Opnd::c(0), Opnd::c(fmode), Opnd::at("fref")}, Opnd::at(into));
        else
            glkCall(b, 0x43, {Opnd::c(0), Opnd::c(fmode), Opnd::c(0x800), Opnd::cAddr("buffer")}, Opnd::at(into));
    };
    const Opnd result = destination == Destination::local ? Opnd::local(0) : Opnd::at("saveResult");

    b.func("main", Locals::args(1));
    b.op(Op::setiosys, {Opnd::c(2), Opnd::c(0)});
    b.op(Op::protect, {Opnd::cAddr("log"), Opnd::c(16)});
    b.op(Op::copy, {Opnd::c(5), Opnd::at("counter")});
    if (medium == Medium::file)
        glkCall(b, 0x61, {Opnd::c(0), Opnd::cAddr("name"), Opnd::c(1)}, Opnd::at("fref"));
    openStream(1, "out");
    b.op(Op::save, {Opnd::at("out"), result});
    if (destination == Destination::local) b.op(Op::copy, {Opnd::local(0), Opnd::at("saveResult")});
    b.op(Op::jeq, {Opnd::at("saveResult"), Opnd::c(-1), Opnd::to("restored")});
    b.op(Op::copy, {Opnd::at("saveResult"), Opnd::at("log")});
    glkCall(b, 0x44, {Opnd::c(0), Opnd::at("out")}, Opnd::discard());
    b.op(Op::copy, {Opnd::c(99), Opnd::at("counter")});
    openStream(2, "in");
    b.op(Op::restore, {Opnd::at("in"), Opnd::at("log+4")});
    b.op(Op::copy, {Opnd::c(1), Opnd::at("log+8")});
    b.op(Op::return_, {Opnd::c(0)});
    b.label("restored");
    b.op(Op::copy, {Opnd::at("counter"), Opnd::at("log+12")});
    b.op(Op::return_, {Opnd::c(0)});
    b.label("name");
    b.cstring("vell-story.sav");

    b.startRam();
    b.zeroWords({"counter", "saveResult", "fref", "out", "in", "log", "log+4", "log+8", "log+12"});
    b.align(4);
    b.label("buffer");
    b.zeros(0x800);
    return b.finish();
}

struct SavingStories : testing::TestWithParam<std::tuple<Medium, Destination>> {
    temp_directory scratch{"vell-stories"};
    std::string directory = scratch.path;
    working_directory inside{directory};
    void SetUp() override {
        ASSERT_FALSE(inside.previous.empty());
        ensureObjectRegistry();
    }
    void TearDown() override {
        closeAllStreams();
        releaseStory();
    }
};

TEST_P(SavingStories, RestoreContinuesAfterTheSaveWithMinusOne) {
    ImageBuilder b;
    const std::vector<uint8_t> image =
        saveRestoreStory(std::get<0>(GetParam()), std::get<1>(GetParam()), b);
    runStory(image);
    const uint32_t log = b.address("log");
    EXPECT_EQ(memRead32(log), 0u) << "the first save succeeds";
    EXPECT_EQ(memRead32(log + 8), 0u) << "the restore does not fail";
    EXPECT_EQ(memRead32(log + 12), 5u) << "the counter as it was saved";
    EXPECT_EQ(memRead32(b.address("saveResult")), 0xFFFFFFFFu);
    EXPECT_EQ(memRead32(b.address("counter")), 5u);
    if (std::get<0>(GetParam()) == Medium::file) {
        // A name the story chose gets the extension of its usage.
        EXPECT_EQ(access("vell-story.sav.glksave", R_OK), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(MediaAndDestinations, SavingStories,
                         testing::Combine(testing::Values(Medium::file, Medium::memory),
                                          testing::Values(Destination::address, Destination::local)));

}  // namespace
