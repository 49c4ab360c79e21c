// Memory streams: positions, bounds, truncation, counts and line reads.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "glk/core/stream_record.h"
#include "tests/glk/core/streams_fakes.h"

namespace {

// Fixture that resets the stream fakes before and after every test, so each case starts with an
// empty stream list and error log and leaves none behind.
class MemoryStream : public ::testing::Test {
protected:
    void SetUp() override { streams_reset(); }
    void TearDown() override { streams_reset(); }
};

// One row of the seek table: a fresh 8-byte buffer is opened in mode, written with `written` bytes
// of 'a', then seeked by pos under seekmode; expected is the position read back.
struct SeekCase {
    glui32 mode;   // file mode of the stream
    glui32 written; // bytes written first
    glsi32 pos;
    glui32 seekmode;
    glui32 expected;
};

// An 8-byte buffer: in Write mode seeks stop at the end of what was written,
// in the other modes at the buffer end.
TEST_F(MemoryStream, SeeksAreBoundedByTheEndOfData) {
    // Worked cases: Write mode with 3 bytes gives End-1 = 2, and Start+20 is held at 3. ReadWrite
    // ends at 8, so Current 3+2 = 5 and End+INT32_MAX stays at 8. Read gives End-3 = 8-3 = 5. A
    // result below zero becomes 0.
    const SeekCase cases[] = {
        {filemode_Write, 3, 0, seekmode_End, 3},
        {filemode_Write, 3, -5, seekmode_Current, 0},
        {filemode_Write, 3, 20, seekmode_Start, 3},
        {filemode_Write, 3, -1, seekmode_End, 2},
        {filemode_Write, 3, 1, 7, 1},       // unknown mode: from the start
        {filemode_Write, 0, 5, seekmode_Start, 0},
        {filemode_ReadWrite, 0, 0, seekmode_End, 8},
        {filemode_ReadWrite, 3, 2, seekmode_Current, 5},
        {filemode_ReadWrite, 3, INT32_MAX, seekmode_End, 8},
        {filemode_ReadWrite, 3, INT32_MIN, seekmode_Current, 0},
        {filemode_Read, 0, 6, seekmode_Start, 6},
        {filemode_Read, 0, -3, seekmode_End, 5},
    };
    for (const SeekCase &c : cases) {
        // Each case gets a new zeroed buffer, so one case's writes cannot change where another's
        // data ends.
        char buf[8] = {};
        strid_t str = glk_stream_open_memory(buf, 8, c.mode, 0);
        ASSERT_NE(str, nullptr);
        for (glui32 i = 0; i < c.written; ++i) glk_put_char_stream(str, 'a');
        glk_stream_set_position(str, c.pos, c.seekmode);
        EXPECT_EQ(glk_stream_get_position(str), c.expected)
            << "mode " << c.mode << " written " << c.written << " seek " << c.pos << "/"
            << c.seekmode;
        glk_stream_close(str, nullptr);
    }
    // None of the cases may report a library error, whether its position is out of range or its
    // seekmode is unknown.
    EXPECT_TRUE(gLibraryErrors.empty());
}

TEST_F(MemoryStream, ReadWriteReadsTheBufferAndStopsAtItsEnd) {
    // The bytes include a zero and 0xFF to show that neither ends a read; only the buffer end
    // makes get_char return -1.
    char buf[4] = {'a', '\0', char(0xFF), 'z'};
    strid_t str = glk_stream_open_memory(buf, 4, filemode_ReadWrite, 0);
    EXPECT_EQ(glk_get_char_stream(str), 'a');
    EXPECT_EQ(glk_get_char_stream(str), 0);
    EXPECT_EQ(glk_get_char_stream(str), 255);  // a high byte is not the end
    EXPECT_EQ(glk_get_char_stream(str), 'z');
    EXPECT_EQ(glk_get_char_stream(str), -1);
    char out[8];
    // At the end a buffer read returns 0 and counts nothing.
    EXPECT_EQ(glk_get_buffer_stream(str, out, 8), 0u);
    glk_stream_set_position(str, 1, seekmode_Start);
    EXPECT_EQ(glk_get_buffer_stream(str, out, 8), 3u);
    EXPECT_EQ(std::memcmp(out, buf + 1, 3), 0);
    stream_result_t result{};
    glk_stream_close(str, &result);
    // Seven bytes are counted: four from get_char, none from the empty read and three from the
    // read at position 1; the -1 result adds nothing.
    EXPECT_EQ(result.readcount, 7u);
    EXPECT_EQ(result.writecount, 0u);
}

// Writes past the end are dropped but counted; nothing outside the buffer
// changes.
TEST_F(MemoryStream, FullBufferDropsBytesButCountsThem) {
    // The stream sees only area[4..11]; the dots on each side would show any write outside its
    // bounds.
    char area[16];
    std::memset(area, '.', sizeof area);
    strid_t str = glk_stream_open_memory(area + 4, 8, filemode_Write, 0);
    glk_put_buffer_stream(str, const_cast<char *>("0123"), 4);
    glk_put_buffer_stream(str, const_cast<char *>("ABCDEFGHIJ"), 10);
    glk_put_char_stream(str, '!');
    glk_put_string_stream(str, const_cast<char *>("more"));
    // The position stops at 8, the buffer size, although 19 bytes were offered.
    EXPECT_EQ(glk_stream_get_position(str), 8u);
    stream_result_t result{};
    glk_stream_close(str, &result);
    // Every byte offered is counted, whether it was stored or dropped.
    EXPECT_EQ(result.writecount, 4u + 10u + 1u + 4u);
    // Eight bytes hold "0123" and the first four letters of "ABCDEFGHIJ"; the rest is dropped.
    EXPECT_EQ(std::string(area, 16), "....0123ABCD....");
}

// A story may hand a stream part of the stream's own buffer.
TEST_F(MemoryStream, OverlappingCopiesKeepTheSourceBytes) {
    char buf[9] = "abcdefgh";
    strid_t str = glk_stream_open_memory(buf, 8, filemode_ReadWrite, 0);
    glk_stream_set_position(str, 2, seekmode_Start);
    // Writes buf[0..5] over buf[2..7]. A forward byte-by-byte copy would reread its own output and
    // give "abababab", so "ababcdef" shows the source bytes were taken before any was overwritten.
    glk_put_buffer_stream(str, buf, 6);
    EXPECT_EQ(std::string(buf), "ababcdef");
    glk_stream_set_position(str, 0, seekmode_Start);
    // Reading 7 bytes from position 0 into buf+1 puts "ababcde" at 1..7, which gives "aababcde".
    EXPECT_EQ(glk_get_buffer_stream(str, buf + 1, 7), 7u);
    EXPECT_EQ(std::string(buf), "aababcde");
}

// Writes to a Read stream change nothing and are not counted. Reads from a Write stream return -1
// or 0. Opening in Write mode leaves the existing bytes as they were.
TEST_F(MemoryStream, ReadModeIgnoresWritesAndWriteModeIgnoresReads) {
    char buf[4] = {'x', 'y', 'z', 'w'};
    strid_t reader = glk_stream_open_memory(buf, 4, filemode_Read, 0);
    glk_put_char_stream(reader, 'A');
    glk_put_buffer_stream(reader, const_cast<char *>("BC"), 2);
    strid_t writer = glk_stream_open_memory(buf, 4, filemode_Write, 0);
    char out[4];
    EXPECT_EQ(glk_get_char_stream(writer), -1);
    EXPECT_EQ(glk_get_buffer_stream(writer, out, 4), 0u);
    EXPECT_EQ(glk_get_line_stream(writer, out, 4), 0u);
    stream_result_t r{}, w{};
    glk_stream_close(reader, &r);
    glk_stream_close(writer, &w);
    EXPECT_EQ(r.writecount, 0u);
    EXPECT_EQ(w.readcount, 0u);
    EXPECT_EQ(std::string(buf, 4), "xyzw");
}

// One line-read case: data is copied without its zero into a buffer of exactly strlen bytes and
// read from start with limit length; expected is the returned count, stored what lands in out.
struct LineCase {
    const char *data;
    glui32 start;
    glui32 length;
    glui32 expected;
    const char *stored; // with its terminating zero
};

TEST_F(MemoryStream, LineReadsStopAtNewlineLimitAndBufferEnd) {
    // The limit includes the terminating zero: a limit of 3 keeps "ab", and a limit of 1 keeps
    // only the zero. A newline is stored and ends the read.
    const LineCase cases[] = {
        {"ab\ncd", 0, 10, 3, "ab\n"},
        {"ab\ncd", 0, 1, 0, ""},
        {"ab\ncd", 0, 3, 2, "ab"},
        {"ab\ncd", 3, 10, 2, "cd"},  // the buffer ends before a newline
        {"ab\ncd", 5, 10, 0, ""},    // at the end: only the zero
        {"\n", 0, 2, 1, "\n"},
    };
    for (const LineCase &c : cases) {
        char buf[8];
        glui32 len = glui32(std::strlen(c.data));
        std::memcpy(buf, c.data, len);
        strid_t str = glk_stream_open_memory(buf, len, filemode_Read, 0);
        glk_stream_set_position(str, glsi32(c.start), seekmode_Start);
        char out[12];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(glk_get_line_stream(str, out, c.length), c.expected) << c.data << "@" << c.start;
        // Compares the count plus its zero, then checks the '#' sentinel just after the zero.
        EXPECT_EQ(std::string(out, c.expected + 1), std::string(c.stored, c.expected + 1));
        EXPECT_EQ(out[c.expected + 1], '#');  // nothing written past the zero
        // The position and the readcount both advance by exactly the returned count.
        EXPECT_EQ(glk_stream_get_position(str), c.start + c.expected);
        stream_result_t result{};
        glk_stream_close(str, &result);
        EXPECT_EQ(result.readcount, c.expected);
    }
}

TEST_F(MemoryStream, LineReadOfLengthZeroWritesNothing) {
    char buf[3] = {'a', 'b', 'c'};
    strid_t str = glk_stream_open_memory(buf, 3, filemode_Read, 0);
    char out = '#';
    // A length of 0 leaves no room even for the zero, so nothing is written and the position does
    // not move.
    EXPECT_EQ(glk_get_line_stream(str, &out, 0), 0u);
    EXPECT_EQ(out, '#');
    EXPECT_EQ(glk_stream_get_position(str), 0u);
}

TEST_F(MemoryStream, WithoutABufferPutsAreCountedAndGetsFindTheEnd) {
    char buf[4];
    // Three ways of having no buffer: null with length 0, null with length 8, and a real buffer of
    // length 0. Each must act as an empty buffer.
    strid_t none[] = {glk_stream_open_memory(nullptr, 0, filemode_ReadWrite, 0),
                      glk_stream_open_memory(nullptr, 8, filemode_ReadWrite, 0),
                      glk_stream_open_memory(buf, 0, filemode_ReadWrite, 0)};
    for (strid_t str : none) {
        ASSERT_NE(str, nullptr);
        glk_put_buffer_stream(str, const_cast<char *>("hello"), 5);
        glk_put_char_stream(str, 'x');
        glk_stream_set_position(str, 3, seekmode_Start);
        // Any seek lands at 0 because no data is there.
        EXPECT_EQ(glk_stream_get_position(str), 0u);
        EXPECT_EQ(glk_get_char_stream(str), -1);
        char out[4] = "##";
        EXPECT_EQ(glk_get_line_stream(str, out, 4), 0u);
        EXPECT_EQ(out[0], '\0');
        stream_result_t result{};
        glk_stream_close(str, &result);
        // Six bytes are counted (5 from the buffer and 1 char), though none is stored.
        EXPECT_EQ(result.writecount, 6u);
        EXPECT_EQ(result.readcount, 0u);
    }
}

TEST_F(MemoryStream, IllegalModesAreRefused) {
    char buf[4];
    // Each refused mode must log exactly one error and add nothing to stream_list.
    const glui32 modes[] = {0, 4, filemode_WriteAppend, 6, 0xFFFFFFFF};
    for (glui32 mode : modes) {
        gLibraryErrors.clear();
        EXPECT_EQ(glk_stream_open_memory(buf, 4, mode, 0), nullptr) << mode;
        EXPECT_EQ(gLibraryErrors, std::vector<std::string>{"stream_open_memory: illegal filemode"});
    }
    EXPECT_EQ(stream_list, nullptr);
}

// With both registries installed, opening registers the stream as class 1 and retains the buffer
// with its length. Closing unregisters it with the same rock and releases the same buffer.
TEST_F(MemoryStream, BufferAndObjectAreRegisteredWhileTheStreamLives) {
    install_object_registry();
    install_retained_registry();
    char buf[6];
    strid_t str = glk_stream_open_memory(buf, 6, filemode_Write, 9);
    ASSERT_EQ(gRegistryCalls.size(), 1u);
    EXPECT_TRUE(gRegistryCalls[0].created);
    EXPECT_EQ(gRegistryCalls[0].object, str);
    EXPECT_EQ(gRegistryCalls[0].objclass, 1u);
    EXPECT_EQ(str->disprock.ptr, gRegistryCalls[0].rock);
    ASSERT_EQ(gRetainedCalls.size(), 1u);
    EXPECT_EQ(gRetainedCalls[0].array, buf);
    EXPECT_EQ(gRetainedCalls[0].length, 6u);
    EXPECT_EQ(gRetainedCalls[0].typecode, "&+#!Cn");

    glk_stream_close(str, nullptr);
    ASSERT_EQ(gRegistryCalls.size(), 2u);
    EXPECT_FALSE(gRegistryCalls[1].created);
    EXPECT_EQ(gRegistryCalls[1].rock, gRegistryCalls[0].rock);
    ASSERT_EQ(gRetainedCalls.size(), 2u);
    EXPECT_FALSE(gRetainedCalls[1].retained);
    EXPECT_EQ(gRetainedCalls[1].array, buf);
}

}  // namespace
