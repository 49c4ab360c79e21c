/*
 * Tests of the Blorb layer. Containers are assembled with BlorbBuilder and opened through one of
 * the library's memory streams, and the tests check the map's chunk and resource lookups, loading
 * and release, and the error codes: 0 found, 3 read error, 4 bad map, 5 invalid file, 6 not found.
 * Malformed and hostile files must be refused with a null map. Opened ties a map's lifetime to its
 * memory_file. A second group checks blorb_report_error on the fake screen, and scans that might
 * hang run in a child process under an alarm.
 */
#include "glk/blorb/blorb.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "glk/core/screen_driver.h"
#include "glk/core/stream_record.h"
#include "tests/support/blorb_builder.h"
#include "tests/support/fake_screen.h"
#include "tests/support/fakes/message_line_watch.h"

namespace {

// The bytes of a literal, embedded zeros included, without its terminator.
template <size_t N>
std::vector<uint8_t> bytes(const char (&text)[N]) {
    // N - 1 drops only the terminator, so bytes("abc") is 3 bytes and "FORM\0\0\0\0IFR" keeps its
    // zeros, making 11.
    return {text, text + N - 1};
}

// Writes v big-endian over four existing bytes, so at + 4 must not exceed out.size(); for example
// 0x12345678 becomes 12 34 56 78.
void put4(std::vector<uint8_t> &out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (24 - 8 * i));
}

// A container's bytes, read through one of the library's memory streams.
struct memory_file {
    // Declared before stream on purpose: members are built in declaration order, and the stream is
    // opened over bytes.data().
    std::vector<uint8_t> bytes;
    strid_t stream;
    explicit memory_file(std::vector<uint8_t> file)
        : bytes(std::move(file)),
          stream(glk_stream_open_memory(reinterpret_cast<char *>(bytes.data()), glui32(bytes.size()),
                                        filemode_Read, 0)) {}
    ~memory_file() { glk_stream_close(stream, nullptr); }
    // Copying is refused because a copy would share the stream and close it a second time.
    memory_file(const memory_file &) = delete;
    memory_file &operator=(const memory_file &) = delete;
    // Bytes the map has read so far.
    glui32 reads() const { return stream->readcount; }
};

struct Opened {
    memory_file stream;
    blorb_map *map = nullptr;
    uint32_t code = 0;
    explicit Opened(std::vector<uint8_t> file) : stream(std::move(file)) {
        // The code is kept so tests can compare it. The map is left null when the file is refused,
        // which MalformedContainersAreRefused checks.
        code = blorb_open_map(stream.stream, &map);
    }
    // The destructor body runs before the members are destroyed, so the map is closed while its
    // stream is still open.
    ~Opened() {
        if (map) blorb_close_map(map);
    }
};

// A story container: the executable, a picture and a nested AIFF-like form.
BlorbBuilder storyContainer() {
    BlorbBuilder b;
    size_t glul = b.add("GLUL", bytes("Glul-image"));
    size_t png = b.add("PNG ", bytes("pic"));
    size_t aiff = b.add("FORM", bytes("AIFFsound"));
    b.resource("Exec", 0, glul);
    b.resource("Pict", 5, png);
    b.resource("Pict", 2, png);  // two resources may share a chunk
    b.resource("Snd ", 3, aiff);
    return b;
}

TEST(Blorb, FindsResourcesByUsageAndNumber) {
    Opened o(storyContainer().build());
    ASSERT_EQ(o.code, 0u);
    ASSERT_NE(o.map, nullptr);
    // Chunk 0 is the index, then GLUL, PNG and FORM as chunks 1 to 3.
    EXPECT_EQ(o.map->numchunks, 4u);  // RIdx and three chunks
    EXPECT_EQ(o.map->numresources, 4u);

    blorb_chunk_result r{};
    // FilePos gives only an offset into the file, which the next lines use to slice the file's own
    // bytes.
    ASSERT_EQ(blorb_resource_chunk(o.map, blorb_method_FilePos, &r, blorb_ID_Exec, 0), 0u);
    EXPECT_EQ(r.chunktype, blorb_ID_GLUL);
    EXPECT_EQ(r.length, 10u);
    EXPECT_EQ(std::string(o.stream.bytes.begin() + r.data.startpos,
                          o.stream.bytes.begin() + r.data.startpos + r.length),
              "Glul-image");

    for (uint32_t number : {2u, 5u}) {
        ASSERT_EQ(blorb_resource_chunk(o.map, blorb_method_Memory, &r, blorb_ID_Pict, number), 0u);
        EXPECT_EQ(std::string(static_cast<char *>(r.data.ptr), r.length), "pic");
    }
    // Pict 3 lies between the numbers 2 and 5 that exist, and Snd 5 names a number used only by
    // Pict; both answer 6.
    EXPECT_EQ(blorb_resource_chunk(o.map, blorb_method_Memory, &r, blorb_ID_Pict, 3), 6u);
    EXPECT_EQ(blorb_resource_chunk(o.map, blorb_method_Memory, &r, blorb_ID_Snd, 5), 6u);

    // A nested form comes whole, from its own "FORM" header.
    ASSERT_EQ(blorb_resource_chunk(o.map, blorb_method_Memory, &r, blorb_ID_Snd, 3), 0u);
    // The 9 data bytes plus the 8-byte "FORM" header that the nested form keeps.
    EXPECT_EQ(r.length, 9u + 8u);
    EXPECT_EQ(std::memcmp(r.data.ptr, "FORM", 4), 0);
    EXPECT_EQ(std::memcmp(static_cast<char *>(r.data.ptr) + 8, "AIFFsound", 9), 0);

    uint32_t count, low, high;
    blorb_resource_range(o.map, blorb_ID_Pict, &count, &low, &high);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(low, 2u);
    EXPECT_EQ(high, 5u);
    // A usage with no resources leaves count, low and high all zero.
    blorb_resource_range(o.map, blorb_ID_RIdx, &count, &low, &high);
    EXPECT_EQ(count + low + high, 0u);
}

TEST(Blorb, LoadingTwiceReadsOnceAndReturnsTheSameBlock) {
    Opened o(storyContainer().build());
    blorb_chunk_result a{}, b{};
    // Chunk 1 is the GLUL chunk. The read count is taken after the first load, so the second load
    // must add no reads and return the same pointer.
    ASSERT_EQ(blorb_chunk_by_number(o.map, blorb_method_Memory, &a, 1), 0u);
    uint32_t reads = o.stream.reads();
    ASSERT_EQ(blorb_chunk_by_number(o.map, blorb_method_Memory, &b, 1), 0u);
    EXPECT_EQ(a.data.ptr, b.data.ptr);
    EXPECT_EQ(o.stream.reads(), reads);
    EXPECT_EQ(blorb_release_chunk(o.map, 1), 0u);
    // Only chunks 0 to 3 exist, so chunk 4 can be neither released nor loaded and answers 6.
    EXPECT_EQ(blorb_release_chunk(o.map, 4), 6u);
    EXPECT_EQ(blorb_chunk_by_number(o.map, blorb_method_Memory, &a, 4), 6u);
    // By type, index 0 is the first PNG chunk, which is chunk 2; there is no second one.
    EXPECT_EQ(blorb_chunk_by_type(o.map, blorb_method_DontLoad, &a, blorbId('P', 'N', 'G', ' '), 0), 0u);
    EXPECT_EQ(a.chunknum, 2u);
    EXPECT_EQ(blorb_chunk_by_type(o.map, blorb_method_DontLoad, &a, blorbId('P', 'N', 'G', ' '), 1), 6u);
}

TEST(Blorb, OddLengthsArePadded) {
    // Chunks of 3 and 4 bytes at 12: headers at 12, 24 and 36.
    BlorbBuilder b;
    b.withIndex = false;
    b.add("AAAA", bytes("abc"));
    b.add("BBBB", bytes("abcd"));
    b.add("CCCC", {});
    Opened o(b.build());
    ASSERT_EQ(o.code, 0u);
    ASSERT_EQ(o.map->numchunks, 3u);
    EXPECT_EQ(o.map->chunks[0].start, 12u);
    EXPECT_EQ(o.map->chunks[1].start, 24u);
    EXPECT_EQ(o.map->chunks[2].start, 36u);
    EXPECT_EQ(o.map->numresources, 0u);  // no index: a map without resources
    blorb_chunk_result r{};
    EXPECT_EQ(blorb_resource_chunk(o.map, blorb_method_Memory, &r, blorb_ID_Exec, 0), 6u);
}

TEST(Blorb, MalformedContainersAreRefused) {
    struct Case {
        const char *what;
        std::vector<uint8_t> file;
        uint32_t code;
    };
    std::vector<Case> cases;
    // Too short for the 12-byte container header, so this is a read error rather than an invalid
    // file.
    cases.push_back({"11 bytes", bytes("FORM\0\0\0\0IFR"), 3});
    cases.push_back({"not FORM", bytes("FROM\0\0\0\4IFRS"), 5});
    cases.push_back({"not IFRS", bytes("FORM\0\0\0\4AIFF"), 5});
    {
        std::vector<uint8_t> f = storyContainer().build();
        // The container's length now ends 2 bytes before the last chunk's data does.
        put4(f, 4, uint32_t(f.size()) - 8 - 2);  // last chunk runs past the end
        cases.push_back({"chunk past end", f, 5});
    }
    {
        std::vector<uint8_t> f = storyContainer().build();
        // The container claims 8 bytes more than the file holds, so the scan tries to read a chunk
        // header that is not there.
        put4(f, 4, uint32_t(f.size()) - 8 + 8);  // a header that cannot be read
        cases.push_back({"truncated header", f, 3});
    }
    {
        BlorbBuilder b = storyContainer();
        b.add("RIdx", {0, 0, 0, 0});
        cases.push_back({"two indexes", b.build(), 5});
    }
    {
        std::vector<uint8_t> f = storyContainer().build();
        // Offset 16 is the index chunk's length: 56 - 4 = 52 is not a multiple of 12. Four zero
        // bytes are added and the container grown to match, so only the index's shape is at fault.
        put4(f, 16, 4 * 12 + 8);  // index length not N * 12 + 4
        put4(f, 4, uint32_t(f.size()) - 8 + 4);
        f.insert(f.end(), 4, 0);
        cases.push_back({"index length", f, 5});
    }
    {
        std::vector<uint8_t> f = storyContainer().build();
        put4(f, 20, 0x15555556);  // N * 12 + 4 wraps to 28 in 32 bits
        cases.push_back({"index count wraps", f, 5});
    }
    {
        std::vector<uint8_t> f = storyContainer().build();
        put4(f, 32, 12 + 8 + 4 + 4 * 12 + 2);  // entry 0's start: 2 past the first chunk  // start between chunk starts
        cases.push_back({"start between chunks", f, 5});
    }
    {
        BlorbBuilder b;
        size_t x = b.add("AAAA", bytes("x"));
        size_t y = b.add("BBBB", bytes("y"));
        b.resource("Pict", 1, y);
        b.resource("Pict", 2, x);  // out of file order
        cases.push_back({"index out of order", b.build(), 5});
    }
    // Every case must give its own code and leave no map behind.
    for (Case &c : cases) {
        Opened o(c.file);
        EXPECT_EQ(o.code, c.code) << c.what;
        EXPECT_EQ(o.map, nullptr) << c.what;
    }
}

TEST(Blorb, EmptyIndexAnswersNotFound) {
    BlorbBuilder b;
    b.add("GLUL", bytes("x"));
    Opened o(b.build());
    ASSERT_EQ(o.code, 0u);
    blorb_chunk_result r{};
    // The builder writes an index here, but with no entries, so even Exec 0 is not found.
    EXPECT_EQ(blorb_resource_chunk(o.map, blorb_method_FilePos, &r, blorb_ID_Exec, 0), 6u);
}

TEST(Blorb, ManyEqualKeysSortAndSearchWithoutHanging) {
    // Identical index entries once sent a hand-written partition into a loop.
    BlorbBuilder b;
    size_t c = b.add("PNG ", bytes("p"));
    // 40 identical Pict 7 entries, then the numbers 100 down to 61, so 60 must miss.
    for (int i = 0; i < 40; ++i) b.resource("Pict", 7, c);
    for (uint32_t i = 0; i < 40; ++i) b.resource("Pict", 100 - i, c);
    Opened o(b.build());
    ASSERT_EQ(o.code, 0u);
    blorb_chunk_result r{};
    EXPECT_EQ(blorb_resource_chunk(o.map, blorb_method_DontLoad, &r, blorb_ID_Pict, 7), 0u);
    for (uint32_t n = 61; n <= 100; ++n)
        EXPECT_EQ(blorb_resource_chunk(o.map, blorb_method_DontLoad, &r, blorb_ID_Pict, n), 0u) << n;
    EXPECT_EQ(blorb_resource_chunk(o.map, blorb_method_DontLoad, &r, blorb_ID_Pict, 60), 6u);
}

TEST(Blorb, HugeChunkLengthIsAReadErrorNotAnAllocation) {
    BlorbBuilder b;
    b.withIndex = false;
    b.add("DATA", bytes("tiny"));
    std::vector<uint8_t> f = b.build();
    // Offset 16 is the data chunk's length field, since there is no index.
    put4(f, 16, 0x7FFFFF00);            // the chunk claims 2 GB
    put4(f, 4, 0x7FFFFF00 + 8 + 4);     // and so does the container
    Opened o(f);
    // Opening only walks the headers, so it succeeds; the claim shows only when the chunk is
    // loaded, which must report a read error.
    ASSERT_EQ(o.code, 0u);
    blorb_chunk_result r{};
    EXPECT_EQ(blorb_chunk_by_number(o.map, blorb_method_Memory, &r, 0), 3u);
}

TEST(Blorb, CloseRefusesWhatIsNotAnOpenMap) {
    // Both a null pointer and a zeroed map that was never opened answer 4 (bad map).
    EXPECT_EQ(blorb_close_map(nullptr), 4u);
    blorb_map closed{};
    EXPECT_EQ(blorb_close_map(&closed), 4u);
}

TEST(Blorb, ResourceMapIsKeptOnlyOnSuccess) {
    // The bad file has a FORM header with the wrong type, so it is refused with 5.
    memory_file bad(bytes("FORM\0\0\0\4AIFF"));
    EXPECT_EQ(set_resource_map(bad.stream), 5u);
    EXPECT_EQ(get_resource_map(), nullptr);
    // Static so the stream outlives the test while the global resource map still holds it.
    static memory_file good(storyContainer().build());
    EXPECT_EQ(set_resource_map(good.stream), 0u);
    ASSERT_NE(get_resource_map(), nullptr);
    EXPECT_EQ(get_resource_map()->file, good.stream);
}

}  // namespace

namespace {

// The report shows its message on the message line, presents the screen
// (the graphics driver draws off screen) and only then waits for a key.
TEST(BlorbReport, ShowsTheMessageThenWaitsForAKey) {
    struct Case {
        uint32_t code;
        const char *message;  // null: nothing shown, nothing waited for
        bool waits;
    };
    const Case cases[] = {
        {0, nullptr, false},
        {1, "Blorb Layer: compile-time error", true},
        {2, "Blorb Layer: could not allocate memory", true},
        {3, "Blorb Layer: read error", true},
        {4, "Blorb Layer: bad blorb map", true},
        {5, "Blorb Layer: invalid blorb file", true},
        {6, "Blorb Layer: chunk not found", true},
        {7, nullptr, true},
    };
    for (const Case &c : cases) {
        // Each case starts from a clean screen and message watch and queues one key, so a wait
        // returns at once.
        fake_screen_reset();
        message_line_watch_install();
        fake_screen_push_key('x');
        blorb_report_error(c.code);
        const std::vector<std::string> &calls = fake_screen().calls;
        std::vector<std::string> shown;
        if (c.message) shown.push_back(c.message);
        EXPECT_EQ(message_line_watch().messages, shown) << c.code;
        if (c.waits) {
            ASSERT_GE(calls.size(), 2u) << c.code;
            // The screen is presented just before the key is read, so the message is visible while
            // the report waits.
            EXPECT_EQ(calls[calls.size() - 2], "screen_refresh") << c.code;
            EXPECT_EQ(calls.back(), "key_get") << c.code;
        } else {
            EXPECT_TRUE(calls.empty()) << c.code;
        }
    }
}

}  // namespace

namespace {

// Runs `body` in a child process that must finish within a few seconds, so a
// scan that never ends fails the test instead of hanging the suite.
void underWatchdog(void (*body)()) {
    // The body runs in a child process. If it hangs, SIGALRM ends it by signal rather than with
    // exit code 0, and the test fails.
    EXPECT_EXIT(
        {
            alarm(5);
            body();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(BlorbHostile, LengthsThatWrapOrRunBackwardsEndTheScan) {
    underWatchdog([] {
        struct Case {
            uint32_t formLength, chunkLength;
            uint32_t code;
        };
        const Case cases[] = {
            {0xFFFFFFF0u, 0xFFFFFFFFu, 5},  // 12 + 8 + length wraps 32 bits
            {0xFFFFFFF0u, 0xFFFFFFF4u, 5},  // lands just before the start
            {0xFFFFFFFFu, 0x80000000u, 5},  // a position no stream can name
            {0xFFFFFFFFu, 0, 3},            // empty chunks until the file runs out
        };
        for (const Case &c : cases) {
            BlorbBuilder b;
            b.withIndex = false;
            b.add("DATA", {});
            std::vector<uint8_t> f = b.build();
            // Offset 4 is the container length and 16 the only chunk's length.
            put4(f, 4, c.formLength);
            put4(f, 16, c.chunkLength);
            Opened o(f);
            // The exit code 10 + index names the failing case in the test's report.
            if (o.code != c.code || o.map) std::exit(10 + int(&c - cases));
        }
    });
}

TEST(BlorbHostile, IndexShorterThanItsCountIsRefused) {
    BlorbBuilder b;
    b.withIndex = false;
    // Two bytes cannot hold the index's 4-byte entry count.
    b.add("RIdx", {0, 0});  // not even the entry count
    Opened o(b.build());
    EXPECT_EQ(o.code, 5u);
    EXPECT_EQ(o.map, nullptr);
}

TEST(Blorb, FortyResourcesInRandomOrderAreAllFound) {
    // Chunk starts stay in file order; usages and numbers come shuffled.
    BlorbBuilder b;
    std::vector<uint32_t> numbers;
    // 7919 mod 1000 is 919, which shares no factor with 1000, so the 40 numbers are distinct (n =
    // 2 gives 838).
    for (uint32_t n = 0; n < 40; ++n) numbers.push_back(n * 7919 % 1000);
    // A fixed seed gives the same shuffle on every run.
    std::mt19937 shuffle(12345);
    std::shuffle(numbers.begin(), numbers.end(), shuffle);
    for (uint32_t i = 0; i < 40; ++i) {
        size_t c = b.add("PNG ", {uint8_t(i)});
        // Chunk i holds the single byte i, which is how the lookup below checks that the right
        // chunk was found.
        b.resource(i % 2 ? "Pict" : "Snd ", numbers[i], c);
    }
    Opened o(b.build());
    ASSERT_EQ(o.code, 0u);
    for (uint32_t i = 0; i < 40; ++i) {
        blorb_chunk_result r{};
        const uint32_t usage = i % 2 ? blorb_ID_Pict : blorb_ID_Snd;
        ASSERT_EQ(blorb_resource_chunk(o.map, blorb_method_Memory, &r, usage, numbers[i]), 0u) << i;
        EXPECT_EQ(*static_cast<uint8_t *>(r.data.ptr), i);
    }
    // ressorted must come out ordered by usage, then by number within a usage.
    for (uint32_t i = 1; i < 40; ++i) {
        const blorb_resource_entry *a = o.map->ressorted[i - 1], *z = o.map->ressorted[i];
        EXPECT_TRUE(a->usage < z->usage || (a->usage == z->usage && a->resnum <= z->resnum)) << i;
    }
}

}  // namespace
