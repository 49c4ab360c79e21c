// Window streams: output to the window, a pending line request, styles,
// echo streams and echo cycles.
#include <gtest/gtest.h>

#include "glk/core/stream_record.h"
#include "tests/glk/core/streams_fakes.h"

namespace {

class WindowStream : public ::testing::Test {
protected:
    void SetUp() override { streams_reset(); }
    void TearDown() override { streams_reset(); }
    // Each stream gets a fresh fake window, handed back through the reference so the test can read
    // its output and set its echo or line request.
    strid_t open_window(window_record *&win) {
        win = fake_window_new();
        return stream_open_window(win);
    }
};

TEST_F(WindowStream, OutputReachesTheWindowAndIsCounted) {
    window_record *win;
    strid_t str = open_window(win);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(str->kind, stream_kind_window);
    EXPECT_EQ(str->readable, 0u);
    EXPECT_EQ(str->writable, 1u);
    glk_stream_set_current(str);
    glk_put_char('a');
    glk_put_string(const_cast<char *>("bc"));
    glk_put_buffer(const_cast<char *>("d\0e"), 3);
    // stream_put_line adds a newline, so nine bytes reach the window, including the NUL that
    // put_buffer passed through.
    stream_put_line(str, "fg", 2);
    EXPECT_EQ(win->output, std::string("abcd\0efg\n", 9));
    EXPECT_EQ(str->writecount, 9u);
    // A window stream is write-only: every read answers -1 or 0, and the position stays 0 even
    // after a seek, all without a library error.
    EXPECT_EQ(glk_get_char_stream(str), -1);
    char buf[4];
    EXPECT_EQ(glk_get_buffer_stream(str, buf, 4), 0u);
    EXPECT_EQ(glk_get_line_stream(str, buf, 4), 0u);
    glk_stream_set_position(str, 5, seekmode_Start);
    EXPECT_EQ(glk_stream_get_position(str), 0u);
    EXPECT_TRUE(gLibraryErrors.empty());
}

TEST_F(WindowStream, PendingLineRequestRefusesOutputButCountsIt) {
    window_record *win;
    strid_t str = open_window(win);
    win->line_pending = 1;
    // The writecount takes all six bytes though the window shows none; put_string reports under
    // put_buffer's name, so three calls give three errors.
    glk_put_char_stream(str, 'a');
    glk_put_buffer_stream(str, const_cast<char *>("bcd"), 3);
    glk_put_string_stream(str, const_cast<char *>("ef"));
    EXPECT_EQ(win->output, "");
    EXPECT_EQ(str->writecount, 6u);
    EXPECT_EQ(gLibraryErrors, (std::vector<std::string>{
                                  "put_char: window has pending line request",
                                  "put_buffer: window has pending line request",
                                  "put_buffer: window has pending line request"}));
}

TEST_F(WindowStream, WindowStreamsCannotBeClosed) {
    window_record *win;
    strid_t str = open_window(win);
    // result is preset to 99 to show that a refused close leaves it unfilled; the stream stays on
    // stream_list and goes on writing.
    stream_result_t result{99, 99};
    glk_stream_close(str, &result);
    EXPECT_EQ(gLibraryErrors, std::vector<std::string>{"stream_close: cannot close window stream"});
    EXPECT_EQ(result.writecount, 99u);
    EXPECT_EQ(stream_list, str);
    glk_put_char_stream(str, 'x');
    EXPECT_EQ(win->output, "x");
}

TEST_F(WindowStream, StylesAboveElevenBecomeNormal) {
    window_record *win;
    strid_t str = open_window(win);
    // Pairs of the style given and the style the window gets: anything past 11, 0xFFFFFFFF
    // included, becomes 0.
    const glui32 styles[][2] = {{5, 5}, {11, 11}, {12, 0}, {0xFFFFFFFF, 0}, {3, 3}};
    for (const auto &s : styles) {
        glk_set_style_stream(str, s[0]);
        EXPECT_EQ(win->style, s[1]) << s[0];
    }
    char buf[4];
    strid_t memory = glk_stream_open_memory(buf, 4, filemode_Write, 0);
    glk_set_style_stream(memory, 4);  // ignored, and nothing breaks
    glk_set_style(7);                 // no current stream: nothing
    EXPECT_EQ(win->style, 3u);
    EXPECT_TRUE(gLibraryErrors.empty());
}

TEST_F(WindowStream, EchoStreamGetsOutputAndStyles) {
    window_record *win, *log;
    strid_t str = open_window(win);
    strid_t logStream = open_window(log);
    char buf[8] = {};
    strid_t memory = glk_stream_open_memory(buf, 8, filemode_Write, 0);
    // Window to log window to memory stream: output and style pass down both echo links, and
    // logStream's writecount shows that echoed bytes are counted on the echo stream too.
    win->echo = logStream;
    log->echo = memory;
    glk_put_char_stream(str, 'h');
    glk_put_string_stream(str, const_cast<char *>("ello"));
    glk_set_style_stream(str, 2);
    EXPECT_EQ(win->output, "hello");
    EXPECT_EQ(log->output, "hello");
    EXPECT_EQ(std::string(buf), "hello");
    EXPECT_EQ(log->style, 2u);
    EXPECT_EQ(logStream->writecount, 5u);

    // Closing the echo stream takes it away from the window.
    glk_stream_close(memory, nullptr);
    EXPECT_EQ(log->echo, nullptr);
    glk_put_char_stream(str, '!');
    EXPECT_EQ(log->output, "hello!");
}

// Two windows echoing into each other, and a window echoing into itself:
// each byte reaches each window once.
TEST_F(WindowStream, EchoCyclesAreBroken) {
    window_record *a, *b;
    strid_t streamA = open_window(a);
    strid_t streamB = open_window(b);
    a->echo = streamB;
    b->echo = streamA;
    // Whichever stream is written, a and b each get x, y and z once, and the style set on streamA
    // lands on both.
    glk_put_char_stream(streamA, 'x');
    glk_put_buffer_stream(streamB, const_cast<char *>("yz"), 2);
    glk_set_style_stream(streamA, 6);
    EXPECT_EQ(a->output, "xyz");
    EXPECT_EQ(b->output, "xyz");
    EXPECT_EQ(a->style, 6u);
    EXPECT_EQ(b->style, 6u);

    window_record *self;
    strid_t selfStream = open_window(self);
    self->echo = selfStream;
    glk_put_string_stream(selfStream, const_cast<char *>("me"));
    glk_set_style_stream(selfStream, 1);
    EXPECT_EQ(self->output, "me");
    // A writecount of 2 shows that echoing into itself adds no second count for the same bytes.
    EXPECT_EQ(selfStream->writecount, 2u);
}

}  // namespace
