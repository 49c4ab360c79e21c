// Saved games written and read directly: the IFZS layout byte for byte, the
// run coding of memory, write failures, and restores that either bring back
// the whole game or leave it exactly as it was.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "glk/core/stream_record.h"
#include "tests/support/image_builder.h"
#include "tests/support/linked_vm_host.h"
#include "tests/support/process_memory.h"
#include "tests/vm/savefile_support.h"
#include "tests/vm/stack_and_ram.h"
#include "vm/glk_host.h"
#include "vm/memory.h"
#include "vm/savefile.h"
#include "vm/services.h"
#include "vm/stack.h"

// AddressSanitizer reserves terabytes of shadow memory, so a limit on the
// address space cannot be tested under it.
#if defined(__SANITIZE_ADDRESS__)
#define VELL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELL_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr uint32_t kRamStart = 0x100, kExtStart = 0x300, kEndMem = 0x600;

// Where the instructions whose stubs the test stacks hold end: a save that
// stores at RamStart + 16, a call that pushes its result, a streamstr.
constexpr uint32_t kAfterSave = 0x40, kAfterCall = 0x49, kAfterStreamstr = 0x4F;

// RamStart 0x100, ExtStart 0x300, EndMem 0x600: 0x200 bytes of initialised
// RAM and 0x300 of zeroed RAM; a stack of 0x1000 bytes.  Only main runs; the
// other instructions are where saved stacks resume.
std::vector<uint8_t> smallStory() {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::return_, {Opnd::c(0)});
    b.at(kAfterSave - 4);
    b.op(Op::save, {Opnd::c(0), Opnd::ram(16, 1)});
    b.at(kAfterCall - 4);
    b.op(Op::callf, {Opnd::c(0x24), Opnd::stack()});
    b.at(kAfterStreamstr - 3);
    b.op(Op::streamstr, {Opnd::c(0x24)});
    b.startRam(kRamStart);
    for (uint32_t i = 0; i < kExtStart - kRamStart; i++) b.byte(uint8_t(i * 13 + 5));
    b.extStart = kExtStart;
    b.endMem = kEndMem;
    return b.finish();
}

// A frame with one local (42) and the stub of a save storing at RamStart+16.
const std::vector<uint32_t> kSaveStack = {16, 12, 0x04010000, 42, 1, kRamStart + 16, kAfterSave, 0};
// That frame called a function without locals, which saved: the stub of the
// call (its result pushed) lies between the two frames.
const std::vector<uint32_t> kCallStack = {16, 12, 0x04010000, 42, 3, 0, kAfterCall, 0,
                                          12, 12, 0, 1, kRamStart + 16, kAfterSave, 32};
// A string that the first frame prints called the function that saved: under
// its frame, the stub that resumes the string (bit 3 of byte 0x30) and the
// one that resumes the code after the streamstr.
const std::vector<uint32_t> kStringStack = {16, 12, 0x04010000, 42, 11, 0, kAfterStreamstr, 0, 10, 3, 0x30, 0,
                                            12, 12, 0, 1, kRamStart + 16, kAfterSave, 48};

std::vector<uint32_t> with(std::vector<uint32_t> words, size_t at, uint32_t value) {
    words.at(at) = value;
    return words;
}

std::vector<uint8_t> stackBytes(const std::vector<uint32_t> &words) {
    std::vector<uint8_t> bytes;
    for (uint32_t w : words) putWord(bytes, w);
    return bytes;
}

struct SaveFile : StackAndRam {
    std::vector<uint8_t> image;

    void SetUp() override {
        ensureObjectRegistry();
        image = smallStory();
        loadGameMemory(image.data(), uint32_t(image.size()));
        setStack(kSaveStack);
    }
    void TearDown() override {
        closeAllStreams();
        releaseGameMemory();
    }

    // Sets RAM[RamStart + offset] to its initial byte XOR d.
    void change(uint32_t offset, uint8_t d) {
        const uint32_t a = kRamStart + offset;
        memWrite8(a, (a < kExtStart ? image[a] : 0) ^ d);
    }

    std::vector<uint8_t> save() {
        std::vector<char> buffer(0x10000);
        strid_t str = glk_stream_open_memory(buffer.data(), glui32(buffer.size()), filemode_Write, 0);
        EXPECT_EQ(saveGameState(stack, top, streamId(str)), 0u);
        const glui32 length = glk_stream_get_position(str);
        glk_stream_close(str, nullptr);
        return std::vector<uint8_t>(buffer.begin(), buffer.begin() + length);
    }
    uint32_t restore(std::vector<uint8_t> bytes, uint32_t protectStart = 0, uint32_t protectLength = 0) {
        strid_t str = glk_stream_open_memory(reinterpret_cast<char *>(bytes.data()),
                                             glui32(bytes.size()), filemode_Read, 0);
        const uint32_t result = restoreGameState(stack, streamId(str), protectStart, protectLength);
        glk_stream_close(str, nullptr);
        if (result == 0) top = gVM.stack.pointer;
        return result;
    }
};

// The compressed bytes of a save (after the EndMem word of "CMem").
std::vector<uint8_t> compressedPart(const std::vector<uint8_t> &file, uint32_t stackBytes) {
    const size_t at = 156 + stackBytes;
    const uint32_t length = wordAt(file, at + 4);
    return std::vector<uint8_t>(file.begin() + long(at + 12), file.begin() + long(at + 8 + length));
}

TEST_F(SaveFile, UnchangedRamIsTheLayoutWithAMemoryChunkOfFour) {
    const std::vector<uint8_t> file = save();
    const uint32_t s = uint32_t(kSaveStack.size() * 4);
    ASSERT_EQ(file.size(), 168 + s);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "FORM");
    EXPECT_EQ(wordAt(file, 4), file.size() - 8);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "IFZSIFhd");
    EXPECT_EQ(wordAt(file, 16), 128u);
    EXPECT_TRUE(std::equal(file.begin() + 20, file.begin() + 148, image.begin()));
    EXPECT_EQ(std::string(file.begin() + 148, file.begin() + 152), "Stks");
    EXPECT_EQ(wordAt(file, 152), s);
    for (size_t i = 0; i < kSaveStack.size(); i++) EXPECT_EQ(wordAt(file, 156 + 4 * i), kSaveStack[i]);
    EXPECT_EQ(std::string(file.begin() + 156 + s, file.begin() + 160 + s), "CMem");
    EXPECT_EQ(wordAt(file, 160 + s), 4u);
    EXPECT_EQ(wordAt(file, 164 + s), kEndMem);
}

TEST_F(SaveFile, MemoryIsRunCodedAgainstTheInitialBytes) {
    struct Case {
        std::vector<std::pair<uint32_t, uint8_t>> changes;  // RamStart offset, XOR
        std::vector<uint8_t> compressed;
    };
    const Case cases[] = {
        {{{300, 0x41}}, {0x00, 0xFF, 0x00, 0x2B, 0x41}},
        {{{256, 0x07}}, {0x00, 0xFF, 0x07}},
        {{{257, 0x07}}, {0x00, 0xFF, 0x00, 0x00, 0x07}},
        {{{0, 0x01}, {1, 0x02}, {3, 0x03}}, {0x01, 0x02, 0x00, 0x00, 0x03}},
        // Above ExtStart a byte is stored as itself.
        {{{kExtStart - kRamStart + 5, 0x33}}, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x04, 0x33}},
        // The last byte of memory.
        {{{kEndMem - kRamStart - 1, 0x09}}, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFE, 0x09}},
    };
    const uint32_t s = uint32_t(kSaveStack.size() * 4);
    for (const Case &c : cases) {
        loadGameMemory(image.data(), uint32_t(image.size()));
        for (auto [offset, d] : c.changes) change(offset, d);
        const std::vector<uint8_t> file = save();
        SCOPED_TRACE(testing::PrintToString(c.changes));
        EXPECT_EQ(compressedPart(file, s), c.compressed);
        const uint32_t length = wordAt(file, 160 + s);
        EXPECT_EQ(length, 4 + c.compressed.size());
        const size_t padded = 168 + s + c.compressed.size() + (length & 1);
        ASSERT_EQ(file.size(), padded);
        EXPECT_EQ(wordAt(file, 4), padded - 8);
        if (length & 1) {
            EXPECT_EQ(file.back(), 0);
        }
    }
}

TEST_F(SaveFile, GoldenFileIsWrittenByteForByteAndRestores) {
    change(0, 0x80);
    change(300, 0x41);
    change(kExtStart - kRamStart + 2, 0x5A);
    const std::vector<uint8_t> file = save();
    std::ifstream in(std::string(std::getenv("VELL_SOURCE_DIR")) + "/tests/vm/savefile_golden.ifzs",
                     std::ios::binary);
    const std::vector<uint8_t> golden(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(file, golden);

    const std::vector<uint8_t> saved = ram();
    loadGameMemory(image.data(), uint32_t(image.size()));
    setStack({12, 12, 0});
    ASSERT_EQ(restore(golden), 0u);
    EXPECT_EQ(ram(), saved);
    EXPECT_EQ(stackWords(), kSaveStack);
}

TEST_F(SaveFile, SaveEndsTheStreamAfterThePadByteAndAppends) {
    change(300, 0x41);  // an odd memory chunk
    const std::vector<uint8_t> expected = save();
    TempFile file;
    file.write({'j', 'u', 'n', 'k'});
    strid_t str = openFileStream(file.path, filemode_WriteAppend);
    ASSERT_NE(str, nullptr);
    ASSERT_EQ(saveGameState(stack, top, streamId(str)), 0u);
    EXPECT_EQ(glk_stream_get_position(str), 4 + expected.size());
    glk_stream_close(str, nullptr);
    std::vector<uint8_t> whole = {'j', 'u', 'n', 'k'};
    whole.insert(whole.end(), expected.begin(), expected.end());
    EXPECT_EQ(file.read(), whole);
}

TEST_F(SaveFile, WriteFailuresAreReported) {
    std::vector<char> small(100), big(0x1000);
    strid_t tooSmall = glk_stream_open_memory(small.data(), glui32(small.size()), filemode_Write, 0);
    strid_t readOnly = glk_stream_open_memory(big.data(), glui32(big.size()), filemode_Read, 0);
    strid_t full = openFileStream("/dev/full", filemode_Write);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(saveGameState(stack, top, streamId(tooSmall)), 1u);
    EXPECT_EQ(saveGameState(stack, top, streamId(readOnly)), 1u);
    EXPECT_EQ(saveGameState(stack, top, streamId(full)), 1u);
    EXPECT_EQ(saveGameState(stack, top, 0x7FFFFFF0), 1u);
    EXPECT_EQ(restoreGameState(stack, 0x7FFFFFF0, 0, 0), 1u);
}

// The host gives the save or restore up (a second ending signal) after it
// has answered `gAnswersBeforeGivingUp` times that it goes on.
int gAnswersBeforeGivingUp = 0;
bool gives_up_in_time() { return gAnswersBeforeGivingUp-- <= 0; }

// Given up at its first question or a later one, a save stores nothing and
// a restore leaves the game as it was; both fail.  (How a save piece by
// piece on its way to the file is given up is the library's part.)
TEST_F(SaveFile, AGivenUpSaveOrRestoreFailsAndChangesNothing) {
    change(300, 0x41);
    const std::vector<uint8_t> file = save();
    for (int answers : {0, 1, 3, 10}) {
        linked_vm_host.saveAbandoned = gives_up_in_time;
        gAnswersBeforeGivingUp = answers;
        std::vector<char> buffer(0x10000);
        strid_t str = glk_stream_open_memory(buffer.data(), glui32(buffer.size()), filemode_Write, 0);
        const uint32_t saved = saveGameState(stack, top, streamId(str));
        const glui32 stored = glk_stream_get_position(str);
        glk_stream_close(str, nullptr);
        // A small memory asks only a few times: the later answers let it end.
        const bool gaveUp = gAnswersBeforeGivingUp < 0;
        EXPECT_EQ(saved, gaveUp ? 1u : 0u) << answers << " answers";
        EXPECT_EQ(stored == 0, gaveUp) << answers << " answers";

        for (uint32_t a = kRamStart; a < kEndMem; a++) memWrite8(a, uint8_t(a * 3));
        setStack({12, 12, 0, 9, 9, 9});
        const std::vector<uint8_t> before = ram();
        gAnswersBeforeGivingUp = answers;
        EXPECT_EQ(restore(file), 1u) << answers << " answers";
        EXPECT_LT(gAnswersBeforeGivingUp, 0) << answers << " answers";
        EXPECT_EQ(ram(), before) << answers << " answers";
        EXPECT_EQ(stackWords(), (std::vector<uint32_t>{12, 12, 0, 9, 9, 9})) << answers << " answers";
        linked_vm_host.saveAbandoned = nullptr;
        setStack(kSaveStack);
    }
}

TEST_F(SaveFile, RestoreBringsBackStackAndMemoryThroughAFile) {
    change(1, 0x11);
    change(400, 0x22);
    change(kEndMem - kRamStart - 1, 0x33);
    const std::vector<uint8_t> saved = ram();
    TempFile file;
    strid_t out = openFileStream(file.path, filemode_Write);
    ASSERT_EQ(saveGameState(stack, top, streamId(out)), 0u);
    glk_stream_close(out, nullptr);

    for (uint32_t a = kRamStart; a < kEndMem; a++) memWrite8(a, 0xEE);
    setStack({12, 12, 0, 5, 6});
    strid_t in = openFileStream(file.path, filemode_Read);
    ASSERT_EQ(restoreGameState(stack, streamId(in), 0, 0), 0u);
    EXPECT_EQ(gVM.stack.pointer, stack + kSaveStack.size());
    top = gVM.stack.pointer;
    EXPECT_EQ(stackWords(), kSaveStack);
    EXPECT_EQ(ram(), saved);
}

// A save made after setmemsize restores in a later run, which starts with
// the header's memory size: the restore sets the size the file records,
// growing or shrinking memory as setmemsize does.
TEST_F(SaveFile, RestoreSetsTheMemorySizeOfTheSave) {
    struct Case {
        uint32_t savedEnd, endBeforeRestore;
    };
    const Case cases[] = {{kEndMem + 0x10000, kEndMem}, {kEndMem, kEndMem + 0x20000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.savedEnd << " over " << c.endBeforeRestore);
        loadGameMemory(image.data(), uint32_t(image.size()));
        ASSERT_EQ(changeMemorySize(c.savedEnd), 0);
        memWrite32(c.savedEnd - 4, 0x5A5AA5A5);
        change(7, 0x70);
        const std::vector<uint8_t> saved = ram();
        const std::vector<uint8_t> file = save();

        loadGameMemory(image.data(), uint32_t(image.size()));  // a later run
        ASSERT_EQ(changeMemorySize(c.endBeforeRestore), 0);
        for (uint32_t a = kRamStart; a < gVM.memory.endMem; a += 0x100) memWrite8(a + 1, 0xEE);
        ASSERT_EQ(restore(file), 0u);
        EXPECT_EQ(gVM.memory.endMem, c.savedEnd);
        EXPECT_EQ(ram(), saved);
        // Memory beyond the restored end comes back as zeros if it grows again.
        ASSERT_EQ(changeMemorySize(c.savedEnd + 0x40000), 0);
        for (uint32_t a = c.savedEnd; a < c.savedEnd + 0x40000; a += 0x100) ASSERT_EQ(memRead8(a + 1), 0u) << a;
    }
}

// Pages of the RAM block that are in memory now (a page only read is
// counted too: it maps the zero page).
size_t residentRamPages() {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const MemoryState &m = gVM.memory;
    const size_t pages = (size_t(m.endMem) - m.ramStart + kRamLeadIn + page - 1) / page;
    std::vector<unsigned char> resident(pages);
    if (mincore(gVM.memory.ramBlock, pages * page, resident.data()) != 0) return pages;
    size_t count = 0;
    for (unsigned char r : resident) count += r & 1;
    return count;
}

// A story with a large memory of which it wrote a few words: the save reads
// no page the story never wrote, and the restore writes only what differs,
// handing back the pages the story had filled since.
TEST_F(SaveFile, LargeMemoryIsSavedAndRestoredPageByPage) {
    constexpr uint32_t kLargeEnd = 0x10000000;  // 256 MB
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::save, {Opnd::c(0), Opnd::stack()});
    b.label("afterSave");
    b.op(Op::return_, {Opnd::c(0)});
    b.startRam(kRamStart);
    b.zeros(kExtStart - kRamStart);
    b.extStart = kExtStart;
    b.endMem = kLargeEnd;
    image = b.finish();
    loadGameMemory(image.data(), uint32_t(image.size()));
    setStack({12, 12, 0, 3, 0, b.address("afterSave"), 0});
    const uint32_t written[] = {kRamStart + 4, 0x123400, 0x8000000, kLargeEnd - 4};
    for (uint32_t a : written) memWrite32(a, a);
    const size_t residentBefore = residentRamPages();
    const std::vector<uint8_t> file = [&] {
        std::vector<char> buffer(0x300000);
        strid_t str = glk_stream_open_memory(buffer.data(), glui32(buffer.size()), filemode_Write, 0);
        EXPECT_EQ(saveGameState(stack, top, streamId(str)), 0u);
        const glui32 length = glk_stream_get_position(str);
        glk_stream_close(str, nullptr);
        return std::vector<uint8_t>(buffer.begin(), buffer.begin() + length);
    }();
    EXPECT_EQ(residentRamPages(), residentBefore);

    loadGameMemory(image.data(), uint32_t(image.size()));
    for (uint32_t a = kExtStart; a < kLargeEnd; a += 0x10000) memWrite8(a, 0xEE);
    ASSERT_EQ(restore(file), 0u);
    EXPECT_LT(residentRamPages(), 64u);
    for (uint32_t a : written) EXPECT_EQ(memRead32(a), a);
    for (uint32_t a = kExtStart; a < kLargeEnd; a += 0x10000) ASSERT_EQ(memRead8(a), 0u) << a;
}

TEST_F(SaveFile, ProtectedBytesKeepTheirValues) {
    change(10, 0x01);
    const std::vector<uint8_t> file = save();
    std::vector<uint8_t> expected = ram();
    for (uint32_t a = kRamStart; a < kEndMem; a++) memWrite8(a, 0xEE);
    // One range in initialised RAM, in a zero run and in trailing memory.
    const std::pair<uint32_t, uint32_t> ranges[] = {{kRamStart + 8, 4}, {kRamStart + 200, 300},
                                                    {kEndMem - 8, 0x100}, {0, 0}};
    for (auto [start, length] : ranges) {
        for (uint32_t a = kRamStart; a < kEndMem; a++) memWrite8(a, 0xEE);
        ASSERT_EQ(restore(file, start, length), 0u);
        for (uint32_t a = kRamStart; a < kEndMem; a++) {
            const bool kept = length && a >= start && a - start < length;
            ASSERT_EQ(memRead8(a), kept ? 0xEEu : expected[a - kRamStart]) << start << "+" << length;
        }
    }
}

TEST_F(SaveFile, ChunksInAnyOrderAndUnknownChunksAreRead) {
    change(300, 0x41);
    const std::vector<uint8_t> saved = ram();
    std::vector<uint8_t> memory;
    putWord(memory, kEndMem);
    memory.insert(memory.end(), {0x00, 0xFF, 0x00, 0x2B, 0x41});
    const std::vector<uint8_t> file =
        form({chunk("CMem", memory), chunk("Xtra", {1, 2, 3}), chunk("Stks", stackBytes(kSaveStack)),
              chunk("AUTH", {}), chunk("IFhd", std::vector<uint8_t>(image.begin(), image.begin() + 128))});
    loadGameMemory(image.data(), uint32_t(image.size()));
    setStack({12, 12, 0});
    ASSERT_EQ(restore(file), 0u);
    EXPECT_EQ(ram(), saved);
    EXPECT_EQ(stackWords(), kSaveStack);
}

// Stacks of several frames, and with a printing task that called a function,
// restore whole.
TEST_F(SaveFile, StacksOfCallsAndStringsRestore) {
    for (const auto &words : {kSaveStack, kCallStack, kStringStack}) {
        setStack(words);
        const std::vector<uint8_t> file = save();
        setStack({12, 12, 0});
        ASSERT_EQ(restore(file), 0u) << words.size();
        EXPECT_EQ(stackWords(), words);
    }
}

// A refused file leaves stack and memory exactly as they were.
struct Rejection {
    const char *name;
    std::vector<uint8_t> file;
};

TEST_F(SaveFile, RefusedFilesGiveOneAndLeaveTheGameAsItWas) {
    const std::vector<uint8_t> ident(image.begin(), image.begin() + 128);
    auto memoryChunk = [](std::vector<uint8_t> compressed, uint32_t endMem = kEndMem) {
        std::vector<uint8_t> data;
        putWord(data, endMem);
        data.insert(data.end(), compressed.begin(), compressed.end());
        return chunk("CMem", data);
    };
    const auto ifhd = chunk("IFhd", ident);
    const auto stks = chunk("Stks", stackBytes(kSaveStack));
    const auto cmem = memoryChunk({0x00, 0xFF, 0x00, 0x2B, 0x41});
    const std::vector<uint8_t> good = form({ifhd, stks, cmem});
    auto withStack = [&](std::vector<uint32_t> words) { return form({ifhd, chunk("Stks", stackBytes(words)), cmem}); };
    auto patched = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> f = good;
        f.at(at) = value;
        return f;
    };
    auto cut = [&](size_t length) { return std::vector<uint8_t>(good.begin(), good.begin() + long(length)); };
    std::vector<uint8_t> otherStory = ident;
    otherStory[60] ^= 1;
    std::vector<uint8_t> oddStack = stackBytes(kSaveStack);
    oddStack.resize(oddStack.size() - 2);

    const Rejection cases[] = {
        {"not FORM", patched(0, 'X')},
        {"not IFZS", patched(11, 'X')},
        {"IFhd of 127 bytes", form({chunk("IFhd", std::vector<uint8_t>(ident.begin(), ident.end() - 1)), stks, cmem})},
        {"IFhd of another story", form({chunk("IFhd", otherStory), stks, cmem})},
        {"two IFhd", form({ifhd, stks, ifhd, cmem})},
        {"two Stks", form({ifhd, stks, stks, cmem})},
        {"two CMem", form({ifhd, stks, cmem, cmem})},
        {"Stks not whole words", form({ifhd, chunk("Stks", oddStack), cmem})},
        {"Stks larger than the stack", form({ifhd, chunk("Stks", std::vector<uint8_t>(0x1004, 0)), cmem})},
        {"EndMem below the story's", form({ifhd, stks, memoryChunk({0x41}, kEndMem - 0x100)})},
        {"EndMem not a multiple of 256", form({ifhd, stks, memoryChunk({0x41}, kEndMem + 0x80)})},
        {"CMem of 3 bytes", form({ifhd, stks, chunk("CMem", {0, 0, 6})})},
        {"bytes left once memory is full",
         form({ifhd, stks, memoryChunk({0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0x05})})},
        {"a zero without its count", form({ifhd, stks, memoryChunk({0x41, 0x00})})},
        {"no IFhd", form({stks, cmem})},
        {"no Stks", form({ifhd, cmem})},
        {"no CMem", form({ifhd, stks})},
        {"empty", {}},
        {"cut inside the header", cut(10)},
        {"cut inside Stks", cut(160)},
        {"cut inside CMem", cut(good.size() - 3)},
        {"cut before the pad byte", cut(good.size() - 1)},
        {"FORM longer than the file", [&] { auto f = good; f[4] = f[5] = 0xFF; return f; }()},
        {"chunk beyond the FORM", [&] { auto f = good; f[7] -= 2; return f; }()},
        {"stack of a frame only", withStack({12, 12, 0})},
        {"stub type 5", withStack({16, 12, 0x04010000, 42, 5, 0, 0x40, 0})},
        {"stub frame past the stub", withStack({16, 12, 0x04010000, 42, 1, kRamStart, 0x40, 20})},
        {"stub frame unaligned", withStack({16, 12, 0x04010000, 42, 1, kRamStart, 0x40, 2})},
        {"frame locals position", withStack({16, 8, 0x04010000, 42, 1, kRamStart, 0x40, 0})},
        {"frame longer than its place", withStack({20, 12, 0x04020000, 42, 1, kRamStart, 0x40, 0})},
        {"frame format word", withStack({16, 12, 0x04020000, 42, 1, kRamStart, 0x40, 0})},
        {"store outside RAM", withStack({16, 12, 0x04010000, 42, 1, kEndMem - 2, 0x40, 0})},
        {"store into ROM", withStack({16, 12, 0x04010000, 42, 1, 0x20, 0x40, 0})},
        {"local beyond the frame", withStack({16, 12, 0x04010000, 42, 2, 4, 0x40, 0})},
        {"resume point inside the save", withStack(with(kSaveStack, 6, kAfterSave - 1))},
        {"store elsewhere than the save's", withStack(with(kSaveStack, 5, kRamStart + 20))},
        {"discard where the save stores", withStack(with(with(kSaveStack, 4, 0), 5, 0))},
        {"top stub after a call", withStack({16, 12, 0x04010000, 42, 3, 0, kAfterCall, 0})},
        {"call stub of type 7", withStack(with(kCallStack, 4, 7))},
        {"call stub resuming inside the call", withStack(with(kCallStack, 6, kAfterCall - 1))},
        {"call stub storing where the call pushes", withStack(with(kCallStack, 4, 2))},
        {"call stub naming no frame", withStack(with(kCallStack, 7, 4))},
        {"a word between call stub and frame",
         withStack({16, 12, 0x04010000, 42, 3, 0, kAfterCall, 0, 9, 12, 12, 0, 1, kRamStart + 16, kAfterSave, 36})},
        {"lowest frame above the base", withStack({7, 16, 12, 0x04010000, 42, 1, kRamStart + 16, kAfterSave, 4})},
        {"string stub of bit 8", withStack(with(kStringStack, 9, 8))},
        {"string stubs without the code stub", withStack(with(kStringStack, 4, 12))},
        {"code stub after no streamstr", withStack(with(kStringStack, 6, kAfterCall))},
    };
    ASSERT_EQ(restore(good), 0u);  // the base file is sound
    for (const Rejection &c : cases) {
        for (uint32_t a = kRamStart; a < kEndMem; a++) memWrite8(a, uint8_t(a * 3));
        setStack({12, 12, 0, 9, 9, 9});
        const std::vector<uint8_t> before = ram();
        EXPECT_EQ(restore(c.file), 1u) << c.name;
        EXPECT_EQ(ram(), before) << c.name;
        EXPECT_EQ(stackWords(), (std::vector<uint32_t>{12, 12, 0, 9, 9, 9})) << c.name;
    }
}

TEST_F(SaveFile, HostileLengthsEndUnderAWatchdog) {
    alarm(20);  // a loop that never ends kills the test instead of hanging it
    const std::vector<uint8_t> ifhd = chunk("IFhd", std::vector<uint8_t>(image.begin(), image.begin() + 128));
    auto hostile = [&](uint32_t formLength, uint32_t chunkLength) {
        std::vector<uint8_t> f;
        putId(f, "FORM");
        putWord(f, formLength);
        putId(f, "IFZS");
        f.insert(f.end(), ifhd.begin(), ifhd.end());
        putId(f, "Junk");
        putWord(f, chunkLength);
        f.insert(f.end(), 64, 0xAB);
        return f;
    };
    for (uint32_t formLength : {0xFFFFFFFFu, 0xFFFFFFF8u, 0x80000000u, 200u, 3u, 0u}) {
        for (uint32_t chunkLength : {0xFFFFFFFFu, 0xFFFFFFF0u, 0x80000000u, 0x7FFFFFFFu, 64u, 0u}) {
            setStack({12, 12, 0, 9});
            const std::vector<uint8_t> before = ram();
            EXPECT_EQ(restore(hostile(formLength, chunkLength)), 1u) << formLength << " " << chunkLength;
            EXPECT_EQ(ram(), before);
        }
    }
    alarm(0);
}

// ---- Memory taken by a restore ----------------------------------------------

// The allocations of a restore, seen through its allocation check; the one
// numbered `failAt` (from 0) fails.
struct AllocationLog {
    size_t count = 0, largest = 0;
    size_t failAt = SIZE_MAX;
};
AllocationLog gAllocations;

bool logAllocation(size_t bytes) {
    const size_t index = gAllocations.count++;
    gAllocations.largest = std::max(gAllocations.largest, bytes);
    return index != gAllocations.failAt;
}

// The installed host with streams that cannot tell or change their position,
// as a pipe's: the restore cannot know how many bytes the file holds.
const GlkHost *hostWithoutPositions(const GlkHost &host) {
    static GlkHost blind;
    blind = host;
    blind.setPosition = [](strid_t, glsi32, glui32) {};
    blind.getPosition = [](strid_t) -> glui32 { return 0; };
    return &blind;
}

struct RestoreMemory : SaveFile {
    // A save of kSaveStack whose memory ends at RamStart + n and differs
    // from a fresh start in each of its n bytes: a memory chunk of n + 4.
    std::vector<uint8_t> saveDifferingEverywhere(uint32_t n) const {
        std::vector<uint8_t> memory;
        putWord(memory, kRamStart + n);
        memory.resize(4 + n, 0x01);
        return form({chunk("IFhd", std::vector<uint8_t>(image.begin(), image.begin() + 128)),
                     chunk("Stks", stackBytes(kSaveStack)), chunk("CMem", memory)});
    }
    // A restore whose allocations are logged, from a stream whose size the
    // restore can or cannot find.
    uint32_t restoreLogged(const std::vector<uint8_t> &file, bool sizeKnown, size_t failAt = SIZE_MAX) {
        const GlkHost *host = gVM.glk.host;
        if (!sizeKnown) installGlkHost(hostWithoutPositions(*host));
        gAllocations = {};
        gAllocations.failAt = failAt;
        setRestoreAllocationCheck(logAllocation);
        const uint32_t result = restore(file);
        setRestoreAllocationCheck(nullptr);
        installGlkHost(host);
        return result;
    }
    // The game as a fresh start with a few changes, over the story's memory.
    void startAfresh() {
        releaseGameMemory();
        loadGameMemory(image.data(), uint32_t(image.size()));
        for (uint32_t a = kRamStart; a < kEndMem; a++) memWrite8(a, uint8_t(a * 7));
        setStack({12, 12, 0, 9, 9, 9});
    }
};

// Each scratch buffer is allocated at its chunk's length, not grown past it:
// a memory chunk a little over 3 MB takes that much, not the 4 MB a doubling
// buffer would.  A stream of unknown size grows it step by step to the same.
TEST_F(RestoreMemory, ScratchIsTheChunkLengthExactly) {
    constexpr uint32_t n = (3u << 20) + 256;
    const std::vector<uint8_t> file = saveDifferingEverywhere(n);
    for (bool sizeKnown : {true, false}) {
        SCOPED_TRACE(sizeKnown ? "size known" : "size unknown");
        startAfresh();
        ASSERT_EQ(restoreLogged(file, sizeKnown), 0u);
        EXPECT_EQ(gAllocations.largest, n);
        EXPECT_EQ(gVM.memory.endMem, kRamStart + n);
        EXPECT_EQ(memRead8(kRamStart + n - 1), 0x01u);
    }
}

// The restore finds the size of the file from where the stream stands, seeks
// back there, and leaves the stream after the FORM: a save between other
// bytes restores from a file and from memory.
TEST_F(RestoreMemory, RestoreStartsWhereTheStreamStands) {
    change(400, 0x22);
    const std::vector<uint8_t> saved = ram();
    std::vector<uint8_t> bytes = {'j', 'u', 'n', 'k'};
    const std::vector<uint8_t> file = save();
    bytes.insert(bytes.end(), file.begin(), file.end());
    bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
    TempFile onDisk;
    onDisk.write(bytes);
    for (bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        startAfresh();
        strid_t str = fromFile ? openFileStream(onDisk.path, filemode_Read)
                               : glk_stream_open_memory(reinterpret_cast<char *>(bytes.data()),
                                                        glui32(bytes.size()), filemode_Read, 0);
        glk_stream_set_position(str, 4, seekmode_Start);
        ASSERT_EQ(restoreGameState(stack, streamId(str), 0, 0), 0u);
        EXPECT_EQ(glk_stream_get_position(str), 4 + file.size());
        glk_stream_close(str, nullptr);
        top = gVM.stack.pointer;
        EXPECT_EQ(stackWords(), kSaveStack);
        EXPECT_EQ(ram(), saved);
    }
}

// Whichever allocation fails, the restore answers 1 and the game goes on as
// it was: stack, RAM and the memory size the save would have grown.
TEST_F(RestoreMemory, AnyFailedAllocationRefusesTheFileAndKeepsTheGame) {
    const std::vector<uint8_t> file = saveDifferingEverywhere((2u << 20) + 256);
    for (bool sizeKnown : {true, false}) {
        SCOPED_TRACE(sizeKnown ? "size known" : "size unknown");
        startAfresh();
        ASSERT_EQ(restoreLogged(file, sizeKnown), 0u);
        const size_t allocations = gAllocations.count;
        ASSERT_GE(allocations, 3u);  // the stack, the memory, the checkpoints
        for (size_t failAt = 0; failAt < allocations; failAt++) {
            startAfresh();
            const std::vector<uint8_t> before = ram();
            EXPECT_EQ(restoreLogged(file, sizeKnown, failAt), 1u) << failAt;
            EXPECT_EQ(gVM.memory.endMem, kEndMem) << failAt;
            EXPECT_EQ(ram(), before) << failAt;
            EXPECT_EQ(stackWords(), (std::vector<uint32_t>{12, 12, 0, 9, 9, 9})) << failAt;
        }
    }
}

// A memory chunk whose length the file does not hold is refused before its
// buffer is allocated; from a stream of unknown size it costs at most the
// first step of 1 MB.
TEST_F(RestoreMemory, LengthsBeyondTheFileTakeNoMemory) {
    auto hostile = [&](uint32_t length) {
        std::vector<uint8_t> f;
        putId(f, "FORM");
        putWord(f, 0xFFFFFFF0u);
        putId(f, "IFZS");
        for (const auto &c : {chunk("IFhd", std::vector<uint8_t>(image.begin(), image.begin() + 128)),
                              chunk("Stks", stackBytes(kSaveStack))})
            f.insert(f.end(), c.begin(), c.end());
        putId(f, "CMem");
        putWord(f, length);
        putWord(f, kEndMem);
        f.insert(f.end(), 64, 0x01);
        return f;
    };
    for (uint32_t length : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u, 0x200000u, 0x1000u}) {
        const std::vector<uint8_t> file = hostile(length);
        for (bool sizeKnown : {true, false}) {
            SCOPED_TRACE(testing::Message() << std::hex << length << (sizeKnown ? " known" : " unknown"));
            startAfresh();
            EXPECT_EQ(restoreLogged(file, sizeKnown), 1u);
            EXPECT_LE(gAllocations.largest, sizeKnown ? file.size() : size_t(1) << 20);
        }
    }
}

// The whole restore under a real limit on the address space, in a child
// process: with room for the file once (but not for a buffer that doubles)
// the restore succeeds, with less it fails and keeps the game.  Running out
// must never end the program.
TEST_F(RestoreMemory, RestoreWithinAnAddressSpaceLimit) {
#ifdef VELL_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#endif
    constexpr uint32_t n = (16u << 20) + 256;
    const std::vector<uint8_t> file = saveDifferingEverywhere(n);
    struct Case {
        long roomKb;  // address space allowed beyond what the process has
        int outcome;  // 0 restored, 1 refused with the game kept
    };
    const Case cases[] = {{24 << 10, 0}, {8 << 10, 1}};
    std::vector<uint8_t> bytes = file;  // the stream reads these in place
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.roomKb << " KB of room");
        startAfresh();
        const std::vector<uint8_t> before = ram();
        const std::vector<uint32_t> stackBefore = stackWords();
        // The child allocates nothing itself once limited; whatever throws
        // there ends it by a signal.
        auto restoreLimited = [&]() noexcept {
            strid_t str = glk_stream_open_memory(reinterpret_cast<char *>(bytes.data()), glui32(bytes.size()),
                                                 filemode_Read, 0);
            const uint32_t id = streamId(str);
            const rlim_t limit = rlim_t(status_kilobytes("VmSize:") + c.roomKb) * 1024;
            const rlimit address{limit, limit};
            if (setrlimit(RLIMIT_AS, &address) != 0) return 3;
            const uint32_t result = restoreGameState(stack, id, 0, 0);
            bool restored = result == 0 && gVM.memory.endMem == kRamStart + n &&
                            gVM.stack.pointer == stack + kSaveStack.size() &&
                            std::equal(kSaveStack.begin(), kSaveStack.end(), stack);
            for (uint32_t a = kRamStart; restored && a < gVM.memory.endMem; a += 251)
                restored = memRead8(a) == ((a < kExtStart ? image[a] : 0) ^ 0x01);
            const bool kept = result == 1 && gVM.memory.endMem == kEndMem &&
                              std::equal(before.begin(), before.end(), ramAt(kRamStart)) &&
                              std::equal(stackBefore.begin(), stackBefore.end(), stack);
            return restored ? 0 : kept ? 1 : 2;
        };
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(restoreLimited());
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.outcome);
    }
}

}  // namespace
