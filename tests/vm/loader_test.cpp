// Story loading and the run sequence, the VM's host replaced by one of the
// test's own: the stories are read from byte streams that can come up short,
// and the story's one Glk call shows the VM as the running story sees it.
#include "vm/loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/fake_byte_stream.h"
#include "tests/support/fatal_death.h"
#include "vm/memory.h"

namespace {

std::vector<std::string> gCalls;
stream_record *gPathStream = nullptr;  // what the host's openPathname answers
std::string gOpenedPath;
// What the host answers about a Blorb story file, and the chunk it finds.
GlulxChunkAnswer gBlorbAnswer = GlulxChunkAnswer::found;
GlulxChunk gExecChunk{};
std::vector<uint8_t> gImageSeen;  // RAM and header as the running story saw them

strid_t open_memory(char *buf, glui32 len, glui32 mode, glui32) {
    gCalls.push_back("open_memory mode " + std::to_string(mode));
    static stream_record memory;
    memory = stream_record{};
    memory.bytes.assign(buf, buf + len);
    return &memory;
}

strid_t open_pathname(const char *path, glui32 textmode, glui32 rock) {
    gOpenedPath = path;
    gCalls.push_back("open_pathname text " + std::to_string(textmode) + " rock " + std::to_string(rock));
    return gPathStream;
}

GlulxChunkAnswer find_glulx_chunk(strid_t, GlulxChunk *chunk) {
    gCalls.push_back("find_glulx_chunk");
    if (gBlorbAnswer == GlulxChunkAnswer::found) *chunk = gExecChunk;
    return gBlorbAnswer;
}

// The run's Glk bridge starts by installing its object registry.
void set_object_registry(GlkObjectRegister, GlkObjectUnregister) { gCalls.push_back("bridge"); }

// The story's Glk call (glk_tick): what the run set up, and the memory.
constexpr glui32 kTick = 0x03;
const char *prototype(glui32 id) { return id == kTick ? "0:" : nullptr; }
void story_call(glui32, glui32, GlkArgument *) {
    gCalls.push_back("story runs: cache " + std::to_string(gVM.cache.words * 4) + " undo " +
                     std::to_string(gVM.undo.budget) + (gVM.undo.newest ? " saved" : "") +
                     " peephole " + std::to_string(gVM.compiler.peephole) + " debug " +
                     std::to_string(gVM.compiler.debug));
    gImageSeen.clear();
    for (uint32_t a = 0; a < gVM.memory.endMem; ++a) gImageSeen.push_back(uint8_t(memRead8(a)));
}

const GlkHost kHost = {
    .prototype = prototype,
    .call = story_call,
    .setObjectRegistry = set_object_registry,
    .objectRock = nullptr,
    .putChar = nullptr,
    .putCharStream = nullptr,
    .charToLower = nullptr,
    .charToUpper = nullptr,
    .getBufferStream = fake_get_buffer_stream,
    .setPosition = fake_stream_set_position,
    .getPosition = fake_stream_get_position,
    .openMemory = open_memory,
    .openPathname = open_pathname,
    .storeBuffer = nullptr,
    .findGlulxChunk = find_glulx_chunk,
    .saveAbandoned = nullptr,
};

// The start function at 0x40: saveundo, glk_tick through the glk opcode,
// return.
const uint8_t kStartFunction[] = {0xC1, 0x00, 0x00,                    // locals: none
                                  0x81, 0x25, 0x00,                    // saveundo -> discard
                                  0x81, 0x30, 0x01, 0x00, kTick,       // glk 3 0 -> discard
                                  0x31, 0x00};                         // return 0

// A minimal valid image: RamStart 0x100, ExtStart 0x200, EndMem 0x300, and
// the start function among bytes distinct enough to show misplacement.
std::vector<uint8_t> storyImage() {
    std::vector<uint8_t> image(0x200);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 13 + 5);
    const uint32_t words[] = {0x476C756C, 0x00020000, 0x100, 0x200, 0x300, 0x100, 0x40, 0, 0};
    for (int i = 0; i < 9; ++i) writeBE32(&image[i * 4], words[i]);
    std::copy(std::begin(kStartFunction), std::end(kStartFunction), image.begin() + 0x40);
    return image;
}

// What VM memory must hold after loading `image`.
std::vector<uint8_t> expectedMemory(const std::vector<uint8_t> &image) {
    std::vector<uint8_t> memory(image.begin(), image.begin() + 0x200);
    memory.resize(0x300, 0);
    return memory;
}

class Loader : public testing::Test {
protected:
    stream_record stream;
    void SetUp() override {
        gCalls.clear();
        gImageSeen.clear();
        gPathStream = nullptr;
        gBlorbAnswer = GlulxChunkAnswer::found;
        gExecChunk = {};
        installGlkHost(&kHost);
    }
    void runStream() { runGameFromStream(&stream, kCodeCacheSize, kUndoBudget); }
};

// A Blorb-looking file: "FORM" then padding, with the Glulx image at 64.
std::vector<uint8_t> blorbFile(const std::vector<uint8_t> &image) {
    std::vector<uint8_t> file(64 + image.size(), 0);
    writeBE32(file.data(), 0x464F524D);  // "FORM"
    std::copy(image.begin(), image.end(), file.begin() + 64);
    return file;
}

TEST_F(Loader, NoStoryArgumentPrintsUsageAndStops) {
    char program[] = "vell-classic";
    char *argv[] = {program};
    game_args args{1, argv};
    testing::internal::CaptureStdout();
    EXPECT_EQ(parseStartupArgs(&args), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "usage: vell gamefile.ulx\n");
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(Loader, MissingStoryIsFatalOnlyWhenRun) {
    char program[] = "vell-classic", story[] = "no/such/file.ulx";
    char *argv[] = {program, story};
    game_args args{2, argv};
    EXPECT_EQ(parseStartupArgs(&args), 1);
    EXPECT_EQ(gOpenedPath, "no/such/file.ulx");
    EXPECT_EQ(gCalls, std::vector<std::string>{"open_pathname text 0 rock 0"});
    EXPECT_FATAL(runOpenedGame(), "could not open game file");
}

TEST_F(Loader, RunsTheOpenedStoryWithTheStandardSizes) {
    stream.bytes = storyImage();
    gPathStream = &stream;
    char program[] = "vell", story[] = "story.ulx";
    char *argv[] = {program, story};
    game_args args{2, argv};
    ASSERT_EQ(parseStartupArgs(&args), 1);
    gCalls.clear();
    gVM.compiler.peephole = 0;
    gVM.compiler.debug = 1;
    runOpenedGame();
    // The bridge first, then the story with the standard code cache and
    // undo budget, its undo record kept while it runs.
    const std::vector<std::string> expected = {
        "bridge", "story runs: cache 262144 undo 524288 saved peephole 1 debug 0"};
    EXPECT_EQ(gCalls, expected);
    EXPECT_EQ(gImageSeen, expectedMemory(stream.bytes));
    EXPECT_EQ(gVM.undo.newest, nullptr);      // the undo store emptied after the run
    EXPECT_EQ(gVM.memory.ramBlock, nullptr);  // memory released after the run
}

TEST_F(Loader, ShortReadsDeliverTheWholeImage) {
    for (uint32_t chunk : {1u, 3u, 7u, 100u}) {
        SCOPED_TRACE(chunk);
        stream = {};
        stream.bytes = storyImage();
        stream.bytes.resize(0x260, 0xCC);  // bytes past ExtStart are never memory
        stream.chunk = chunk;
        runStream();
        EXPECT_EQ(gImageSeen, expectedMemory(stream.bytes));
    }
}

TEST_F(Loader, ReadFailuresAreFatal) {
    for (size_t size = 0; size < 4; ++size) {
        stream.bytes.assign(size, 'G');
        EXPECT_FATAL(runStream(), "can't read from game file stream") << size;
    }
    stream.bytes = storyImage();
    stream.dryAt = 4 + 0x80;  // the magic, then part of the image
    EXPECT_FATAL(runStream(), "failed to read entire game file");
}

TEST_F(Loader, TooShortBareImageReachesTheHeaderCheck) {
    stream.bytes = {'G', 'l', 'u', 'l', 0, 0};
    EXPECT_FATAL(runStream(), "This file is too small to be a valid glulx gamefile");
}

TEST_F(Loader, BlorbTakesOnlyTheExecutableChunk) {
    std::vector<uint8_t> image = storyImage();
    stream.bytes = blorbFile(image);
    stream.bytes.push_back(0x99);  // a following chunk is not part of the image
    stream.chunk = 50;
    gExecChunk = {64, uint32_t(image.size())};
    runStream();
    EXPECT_EQ(gImageSeen, expectedMemory(image));
}

TEST_F(Loader, BlorbFailuresEndWithTheirMessages) {
    stream.bytes = blorbFile(storyImage());
    struct Case {
        GlulxChunkAnswer answer;
        const char *message;
    };
    const Case cases[] = {
        {GlulxChunkAnswer::compileTimeError,
         "Can't read the Blorb file because something is compiled wrong in the Blorb library."},
        {GlulxChunkAnswer::allocationError,
         "Can't read the Blorb file because there isn't enough memory available."},
        {GlulxChunkAnswer::readError, "Can't read data from the Blorb file."},
        {GlulxChunkAnswer::formatError, "Can't read the Blorb file because it seems to be corrupted."},
        {GlulxChunkAnswer::otherError, "Can't read the Blorb file because an unknown error occurred."},
        {GlulxChunkAnswer::noResourceMap, "Can't find the Blorb file's resource map."},
        {GlulxChunkAnswer::noExecutableChunk, "This Blorb file does not contain an executable Glulx chunk."},
        {GlulxChunkAnswer::notGlulx,
         "This Blorb file contains an executable chunk, but it is not a Glulx file."},
    };
    for (const Case &c : cases) {
        gBlorbAnswer = c.answer;
        EXPECT_FATAL(runStream(), c.message) << c.message;
    }
}

TEST_F(Loader, EmptyExecutableChunkReachesTheHeaderCheck) {
    stream.bytes = blorbFile(storyImage());
    gExecChunk = {64, 0};
    EXPECT_FATAL(runStream(), "This file is too small to be a valid glulx gamefile");
}

TEST_F(Loader, RunsFromABuffer) {
    std::vector<uint8_t> image = storyImage();
    runGameFromBuffer(image.data(), uint32_t(image.size()), 1000, 2000);
    EXPECT_EQ(gImageSeen, expectedMemory(image));
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_NE(gCalls[1].find(" undo 2000 "), std::string::npos) << gCalls[1];

    std::vector<uint8_t> file = blorbFile(image);
    gExecChunk = {64, uint32_t(image.size())};
    gCalls.clear();
    runGameFromBuffer(file.data(), uint32_t(file.size()), 1000, 2000);
    EXPECT_EQ(gCalls.front(), "open_memory mode 2");
    EXPECT_EQ(gImageSeen, expectedMemory(image));

    gExecChunk.length = uint32_t(image.size()) + 1;  // reaches past the buffer
    EXPECT_FATAL(runGameFromBuffer(file.data(), uint32_t(file.size()), 1000, 2000),
                 "failed to read entire game file");
}

TEST(GameName, FromPath) {
    const std::string longName(300, 'x');
    struct Case {
        const char *path;
        std::string name;
    };
    const Case cases[] = {
        {"C:\\GAMES\\RUN.EXE", "RUN"},
        {"a.b.c", "a.b"},
        {"noext", "noext"},
        {"C:", ""},
        {"/usr/bin/vell-classic", "vell-classic"},
        {"./dir.d/prog", "prog"},
        {"", ""},
        {nullptr, ""},
        {"x", "x"},
    };
    for (const Case &c : cases) EXPECT_EQ(gameNameFromPath(c.path), c.name) << (c.path ? c.path : "null");
    EXPECT_EQ(std::string(gameNameFromPath(longName.c_str())), std::string(255, 'x'));
    const std::string longWithExt = "/p/" + std::string(254, 'y') + ".ext";
    EXPECT_EQ(std::string(gameNameFromPath(longWithExt.c_str())), std::string(254, 'y'));
}

TEST(ArgumentTable, OneEntryTakingTheStoryFile) {
    EXPECT_STREQ(gameArgumentTable[0].name, "");
    EXPECT_EQ(gameArgumentTable[0].kind, 1);
    EXPECT_STREQ(gameArgumentTable[0].description, "filename: The game file to load.");
    EXPECT_EQ(gameArgumentTable[1].name, nullptr);
    EXPECT_EQ(gameArgumentTable[1].kind, 0);
}

}  // namespace
