// Hyperlinks: markers and captions, spans on streams, the link chooser on
// the message line and the hyperlink request.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "glk/core/links.h"
#include "glk/core/prompt.h"
#include "glk/core/stream_record.h"
#include "glk/windows/hyperlinks.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/textbuf.h"
#include "glk/windows/textgrid.h"
#include "tests/glk/windows/windows_fakes.h"

namespace {

// Answers handed out one per prompt, in order; sPrompts records the text each prompt showed.
std::deque<library_key_code> sKeys;  // answers of the prompts, in order
std::vector<std::string> sPrompts;

// The link chooser's key prompt: recorded, and answered with the next
// scripted key.
library_key_code answer_prompt(const prompt_seen &seen) {
    sPrompts.push_back(seen.prompt);
    if (sKeys.empty()) {
        ADD_FAILURE() << "prompt without a scripted key: " << seen.prompt;
        // 27 (escape) ends the chooser, as the cancelling cases below show, so an unscripted
        // prompt stops the test instead of waiting for a key.
        return 27;
    }
    library_key_code key = sKeys.front();
    sKeys.pop_front();
    return key;
}

class Links : public WindowsTest {
protected:
    winid_t win = nullptr;
    // Every message-line key prompt goes to answer_prompt, so the chooser never waits on a
    // terminal; the queues start empty in each test.
    void SetUp() override {
        WindowsTest::SetUp();
        message_line_watch().answer_key = answer_prompt;
        sKeys.clear();
        sPrompts.clear();
    }
    void open(glui32 type) {
        win = glk_window_open(nullptr, 0, 0, type, 0);
        ASSERT_NE(win, nullptr);
        glk_set_window(win);
    }
    void print(const char *text) { glk_put_string(const_cast<char *>(text)); }
    // A text buffer's raw stored bytes, or the first grid row with its trailing blanks cut off.
    std::string shown() const {
        if (win->type == wintype_TextBuffer) {
            const textbuf_record *tb = win->data.textbuf;
            return std::string(reinterpret_cast<const char *>(tb->text), size_t(tb->length));
        }
        const textgrid_line &line = win->data.textgrid->rows[0];
        std::string text(reinterpret_cast<const char *>(line.characters), size_t(win->data.textgrid->width));
        // For a row of blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
        // is the empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // Go, link 5 on "north", then " now".
    void print_go_north() {
        print("Go ");
        glk_set_hyperlink(5);
        print("north");
        glk_set_hyperlink(0);
        print(" now");
    }
    // link_spans points at the newest span; older and newer link the rest.
    const link_span *newest() const { return win->stream->link_spans; }
};

TEST_F(Links, MarkersFollowTheDisplayOptionOfTheWindowType) {
    // bl controls markers in text buffers and gl in grids: with the setting on, value 5 shows
    // "[5]" before its text. The caption is recorded either way, and set_hyperlink(0) closes the
    // span.
    struct { glui32 type; int32_t bl, gl; const char *shown; } cases[] = {
        {wintype_TextBuffer, 1, 0, "Go [5]north now"},
        {wintype_TextBuffer, 0, 1, "Go north now"},
        {wintype_TextGrid, 1, 0, "Go north now"},
        {wintype_TextGrid, 0, 1, "Go [5]north now"},
    };
    for (const auto &c : cases) {
        windows_test_reset();
        library_settings.bl = c.bl;
        library_settings.gl = c.gl;
        open(c.type);
        print_go_north();
        EXPECT_EQ(shown(), c.shown) << c.type;
        ASSERT_NE(newest(), nullptr);
        EXPECT_STREQ(newest()->caption, "north");
        EXPECT_EQ(newest()->closed, 1);
        EXPECT_EQ(newest()->older, nullptr);
    }
}

TEST_F(Links, TheMarkerIsInTheHyperlinkStyleAndTheStyleReturns) {
    library_settings.gl = 1;
    open(wintype_TextGrid);
    glk_set_style(style_Emphasized);
    glk_set_hyperlink(12);
    print("x");
    const textgrid_line &line = win->data.textgrid->rows[0];
    // The four cells of "[12]" carry attribute 11, the hyperlink style, although style_Emphasized
    // was set first.
    for (int i = 0; i < 4; i++) EXPECT_EQ(line.attributes[i], 11) << i;  // "[12]"
    EXPECT_EQ(line.characters[4], 'x');
    // After the marker the window's own style returns for the linked text.
    EXPECT_EQ(line.attributes[4], style_Emphasized);
}

TEST_F(Links, TheSameValueTwiceMakesOneSpan) {
    open(wintype_TextBuffer);
    glk_set_hyperlink(5);
    print("a");
    // Setting the value already in force continues the open span, so "a" and "b" form one caption
    // and no second marker appears.
    glk_set_hyperlink(5);
    print("b");
    // A new value closes the span of 5 and opens one for 7, which stays open because the hyperlink
    // is never reset.
    glk_set_hyperlink(7);
    print("c");
    EXPECT_EQ(shown(), "[5]ab[7]c");
    const link_span *seven = newest();
    ASSERT_NE(seven->older, nullptr);
    EXPECT_EQ(seven->older->older, nullptr);
    EXPECT_EQ(seven->older->newer, seven);
    EXPECT_STREQ(seven->older->caption, "ab");
    EXPECT_EQ(seven->older->closed, 1);
    EXPECT_STREQ(seven->caption, "c");
    EXPECT_EQ(seven->closed, 0);
}

TEST_F(Links, LongCaptionsAreCutAndShownWithDots) {
    // Captions keep at most 31 characters; the prompt is "value:" plus the caption, with "..."
    // only when the printed text was longer than that, so 30 characters show in full.
    struct { std::string text; std::string prompt; } cases[] = {
        {std::string(40, 'a'), "3:" + std::string(31, 'a') + "..."},
        {std::string(30, 'b'), "3:" + std::string(30, 'b')},
    };
    for (const auto &c : cases) {
        windows_test_reset();
        sPrompts.clear();
        open(wintype_TextBuffer);
        glk_set_hyperlink(3);
        print(c.text.c_str());
        EXPECT_EQ(std::string(newest()->caption), c.text.substr(0, 31));
        // One escape closes the chooser after its first prompt.
        sKeys = {27};
        link_chooser(win);
        EXPECT_EQ(sPrompts, std::vector<std::string>{c.prompt});
    }
}

// The window shows the caption's text through the output map, and the
// printable form of what the display cannot show; the prompt shows the same.
TEST_F(Links, ThePromptShowsTheCaptionAsTheWindowShowsIt) {
    struct { const char *text; const char *prompt; } cases[] = {
        {"\xD6l", "9:\x99l"},                   // O-umlaut's display code
        {"caf\xE9", "9:cafe"},                   // e-acute has no glyph here
        {"up\nstairs\x01!", "9:up stairs\\001!"},  // a line break as a blank
    };
    for (const auto &c : cases) {
        windows_test_reset();
        sPrompts.clear();
        open(wintype_TextBuffer);
        glk_set_hyperlink(9);
        print(c.text);
        sKeys = {27};
        link_chooser(win);
        EXPECT_EQ(sPrompts, std::vector<std::string>{c.prompt}) << c.text;
    }
    // After the loop the newest span is the last case's: the caption keeps each raw byte, such as
    // 0x01, followed by the form the window printed for it.
    EXPECT_STREQ(newest()->caption, "up\nstairs\x01\\001!");   // the caption keeps its bytes
}

TEST_F(Links, TheChooserStepsThroughTheSpansInTurn) {
    // The chooser starts at the newest span (7) and each of 'x', 'p', 'P' and 259 moves to the
    // other one. 13 and 10 accept the shown span, posting its value and clearing link_request; 27
    // and 'q' end with no event and leave the request pending.
    struct { std::deque<library_key_code> keys; std::vector<std::string> prompts; glui32 event; } cases[] = {
        {{'x', 'x', 13}, {"7:south", "5:north", "7:south"}, 7},
        {{'p', 'p', 'P', 10}, {"7:south", "5:north", "7:south", "5:north"}, 5},
        {{259, 27}, {"7:south", "5:north"}, 0},
        {{'q'}, {"7:south"}, 0},
    };
    for (const auto &c : cases) {
        windows_test_reset();
        sPrompts.clear();
        open(wintype_TextBuffer);
        glk_set_hyperlink(5);
        print("north");
        glk_set_hyperlink(7);
        print("south");
        glk_request_hyperlink_event(win);
        sKeys = c.keys;
        get_link(win, 0);
        EXPECT_EQ(sPrompts, c.prompts);
        if (c.event) {
            EXPECT_TRUE(event_stored());
            EXPECT_EQ(gEvent.type, glui32(evtype_Hyperlink));
            EXPECT_EQ(gEvent.win, win);
            EXPECT_EQ(gEvent.val1, c.event);
            EXPECT_EQ(win->link_request, 0u);
        } else {
            EXPECT_FALSE(event_stored());
            EXPECT_EQ(win->link_request, 1u);
        }
    }
}

TEST_F(Links, AWindowWithoutLinksCancelsAtOnce) {
    open(wintype_TextBuffer);
    // With no spans the chooser returns the refresh action at once, without prompting.
    key_action action = link_chooser(win);
    EXPECT_EQ(action.handler, static_cast<key_handler>(refresh));
    EXPECT_TRUE(sPrompts.empty());
    // get_link on the same window then posts nothing.
    get_link(win, 0);
    EXPECT_FALSE(event_stored());
}

TEST_F(Links, OtherStreamsKeepSpansWithoutMarkerOrCaption) {
    open(wintype_TextBuffer);
    char buffer[32] = {};
    strid_t memory = glk_stream_open_memory(buffer, sizeof buffer, filemode_Write, 0);
    // A memory stream records the span's value, but no marker enters its buffer and no caption is
    // kept.
    glk_set_hyperlink_stream(memory, 4);
    glk_put_string_stream(memory, const_cast<char *>("text"));
    glk_set_hyperlink_stream(nullptr, 4);
    EXPECT_EQ(std::string(buffer), "text");
    ASSERT_NE(memory->link_spans, nullptr);
    EXPECT_EQ(memory->link_spans->value, 4u);
    EXPECT_EQ(memory->link_spans->caption_length, 0);
    glk_stream_close(memory, nullptr);
}

TEST_F(Links, RequestsAndCancels) {
    open(wintype_TextBuffer);
    winid_t grid = glk_window_open(win, winmethod_Above | winmethod_Fixed, 1, wintype_TextGrid, 0);
    winid_t blank = glk_window_open(win, winmethod_Below | winmethod_Fixed, 1, wintype_Blank, 0);
    for (winid_t w : {win, grid}) {
        glk_request_hyperlink_event(w);
        EXPECT_EQ(w->link_request, 1u);
    }
    // Errors are reported in call order: a second request on the grid, a blank window, then null
    // refs for request and cancel.
    glk_request_hyperlink_event(grid);
    glk_request_hyperlink_event(blank);
    glk_request_hyperlink_event(nullptr);
    glk_cancel_hyperlink_event(nullptr);
    EXPECT_EQ(gErrors, (std::vector<std::string>{
                           "request_hyperlink_event: window already has link request",
                           "request_link_event: window does not support link input",
                           "request_hyperlink_event: invalid ref",
                           "cancel_link_event: invalid ref",
                       }));
    // The blank window's refused request leaves link_request at 0.
    EXPECT_EQ(blank->link_request, 0u);
    for (winid_t w : {win, grid}) {
        glk_cancel_hyperlink_event(w);
        EXPECT_EQ(w->link_request, 0u);
    }
}

}  // namespace
