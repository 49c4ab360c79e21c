// The Glk stream functions as a story sees them: null streams, the stream
// list, the current stream and close results.
#include <gtest/gtest.h>

#include <functional>

#include "glk/core/stream_record.h"
#include "tests/glk/core/streams_fakes.h"

namespace {

// Fixture that resets the stream fakes around each test, so the stream list, the current stream
// and the error log start empty.
class StreamFunctions : public ::testing::Test {
protected:
    void SetUp() override { streams_reset(); }
    void TearDown() override { streams_reset(); }
};

// Each stream function called with a null stream logs its own message once and returns its failure
// value: 0 for most and 0xFFFFFFFF (-1) for the reads. buf and the close result are left
// untouched.
TEST_F(StreamFunctions, NullStreamsAreReportedWithEachFunctionsResult) {
    struct Case {
        const char *message;
        std::function<glui32()> call;
        glui32 result;
    };
    char buf[4] = "abc";
    stream_result_t closed{};
    const Case cases[] = {
        {"stream_close: invalid ref.", [&] { glk_stream_close(nullptr, &closed); return 0u; }, 0},
        {"stream_get_rock: invalid ref.", [] { return glk_stream_get_rock(nullptr); }, 0},
        {"stream_set_position: invalid ref",
         [] { glk_stream_set_position(nullptr, 0, seekmode_Start); return 0u; }, 0},
        {"stream_get_position: invalid ref", [] { return glk_stream_get_position(nullptr); }, 0},
        {"put_char_stream: invalid ref", [] { glk_put_char_stream(nullptr, 'a'); return 0u; }, 0},
        {"put_string_stream: invalid ref",
         [&] { glk_put_string_stream(nullptr, buf); return 0u; }, 0},
        {"put_buffer_stream: invalid ref",
         [&] { glk_put_buffer_stream(nullptr, buf, 3); return 0u; }, 0},
        {"set_style_stream: invalid ref", [] { glk_set_style_stream(nullptr, 1); return 0u; }, 0},
        {"get_char_stream: invalid ref", [] { return glui32(glk_get_char_stream(nullptr)); },
         0xFFFFFFFF},
        {"get_line_stream: invalid ref", [&] { return glk_get_line_stream(nullptr, buf, 4); },
         0xFFFFFFFF},
        {"get_buffer_stream: invalid ref", [&] { return glk_get_buffer_stream(nullptr, buf, 4); },
         0xFFFFFFFF},
    };
    for (const Case &c : cases) {
        gLibraryErrors.clear();
        EXPECT_EQ(c.call(), c.result) << c.message;
        EXPECT_EQ(gLibraryErrors, std::vector<std::string>{c.message});
    }
    EXPECT_EQ(std::string(buf), "abc");
    EXPECT_EQ(closed.readcount + closed.writecount, 0u);
}

TEST_F(StreamFunctions, NoCurrentStreamMeansSilence) {
    // With no current stream set, the put and style calls do nothing and report no error.
    glk_put_char('a');
    glk_put_string(const_cast<char *>("bc"));
    glk_put_buffer(const_cast<char *>("de"), 2);
    glk_set_style(3);
    EXPECT_EQ(glk_stream_get_current(), nullptr);
    EXPECT_TRUE(gLibraryErrors.empty());
}

TEST_F(StreamFunctions, CurrentStreamTakesOutputUntilItCloses) {
    char buf[8] = {};
    strid_t str = glk_stream_open_memory(buf, 8, filemode_Write, 0);
    glk_stream_set_current(str);
    EXPECT_EQ(glk_stream_get_current(), str);
    glk_put_char('a');
    glk_put_string(const_cast<char *>("bc"));
    glk_put_buffer(const_cast<char *>("de"), 2);
    EXPECT_EQ(std::string(buf), "abcde");
    stream_result_t result{};
    // Closing the current stream unsets it, so later output is dropped without an error.
    glk_stream_close(str, &result);
    EXPECT_EQ(result.writecount, 5u);
    EXPECT_EQ(glk_stream_get_current(), nullptr);
    glk_put_char('z');  // goes nowhere
    EXPECT_TRUE(gLibraryErrors.empty());
}

TEST_F(StreamFunctions, IterationGoesFromNewestToOldest) {
    char buf[2];
    strid_t oldest = glk_stream_open_memory(buf, 2, filemode_Read, 10);
    strid_t middle = glk_stream_open_memory(buf, 2, filemode_Read, 20);
    strid_t newest = glk_stream_open_memory(buf, 2, filemode_Read, 30);
    glui32 rock = 99;
    // Iteration starts at the newest stream when given nullptr. It writes each stream's rock, and
    // writes 0 at the end of the list.
    EXPECT_EQ(glk_stream_iterate(nullptr, &rock), newest);
    EXPECT_EQ(rock, 30u);
    EXPECT_EQ(glk_stream_iterate(newest, &rock), middle);
    EXPECT_EQ(rock, 20u);
    // A null rock pointer is accepted.
    EXPECT_EQ(glk_stream_iterate(middle, nullptr), oldest);
    EXPECT_EQ(glk_stream_iterate(oldest, &rock), nullptr);
    EXPECT_EQ(rock, 0u);

    glk_stream_close(middle, nullptr);
    // Closing a stream unlinks it and mends its neighbours' prev links.
    EXPECT_EQ(glk_stream_iterate(newest, &rock), oldest);
    EXPECT_EQ(rock, 10u);
    EXPECT_EQ(oldest->prev, newest);
    glk_stream_close(newest, nullptr);
    EXPECT_EQ(glk_stream_iterate(nullptr, nullptr), oldest);
    EXPECT_EQ(oldest->prev, nullptr);
}

TEST_F(StreamFunctions, RecordsStartEmptyAndAreRegisteredOnlyWhenARegistryIsThere) {
    // A new record has the magic value, no dispatch rock, zero counts and no buffer.
    strid_t quiet = stream_create_record(stream_kind_memory, 1, 0, 4);
    EXPECT_EQ(quiet->magic, kStreamMagic);
    EXPECT_EQ(quiet->disprock.ptr, nullptr);
    EXPECT_EQ(quiet->readcount + quiet->writecount, 0u);
    EXPECT_EQ(quiet->buffer_start, nullptr);
    EXPECT_TRUE(gRegistryCalls.empty());

    // Installing the registry registers the streams that already exist.
    install_object_registry();
    ASSERT_EQ(gRegistryCalls.size(), 1u);
    EXPECT_EQ(gRegistryCalls[0].object, quiet);
    EXPECT_EQ(quiet->disprock.ptr, gRegistryCalls[0].rock);
    window_record *win = fake_window_new();
    strid_t str = stream_open_window(win);
    // A window stream's rock is 0.
    EXPECT_EQ(str->rock, 0u);
    glk_stream_close(quiet, nullptr);
    // Three calls are expected: the earlier stream registered at install, the window stream
    // registered as class 1, and the quiet stream unregistered with its original rock.
    ASSERT_EQ(gRegistryCalls.size(), 3u);
    EXPECT_TRUE(gRegistryCalls[1].created);
    EXPECT_EQ(gRegistryCalls[1].object, str);
    EXPECT_EQ(gRegistryCalls[1].objclass, 1u);
    EXPECT_FALSE(gRegistryCalls[2].created);
    EXPECT_EQ(gRegistryCalls[2].object, quiet);
    EXPECT_EQ(gRegistryCalls[2].rock, gRegistryCalls[0].rock);
}

}  // namespace
