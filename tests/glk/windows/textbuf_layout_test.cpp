// Text buffer layout: wrapping tables, reserved rows for pictures, and the
// incremental layout against a layout from scratch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "glk/windows/textbuf.h"
#include "tests/glk/windows/windows_fakes.h"

namespace {

// Fixture whose buffer is the root window; open makes the screen one row taller than the buffer's
// rows, and window_rearrange later changes the width.
class TextbufLayout : public WindowsTest {
protected:
    winid_t win = nullptr;
    textbuf_record *tb = nullptr;

    void open(int32_t width, int32_t rows = 10) {
        windows_test_reset(width, rows + 1);
        win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
        tb = win->data.textbuf;
    }
    void print(const std::string &text, glui32 style = style_Normal) {
        glk_set_style_stream(win->stream, style);
        glk_put_buffer_stream(win->stream, const_cast<char *>(text.data()), glui32(text.size()));
    }
    // Puts a picture placeholder with a record of its own.
    void picture(int32_t alignment, int32_t width, int32_t height, int32_t number) {
        auto *image = static_cast<textbuf_image *>(std::calloc(1, sizeof(textbuf_image)));
        *image = textbuf_image{alignment, width, height, tb->length, number, 0, 0, tb->pictures};
        tb->pictures = image;
        textbuf_put_char(win, 1);
    }
};

// A display line as its items' texts joined by '|', a line break as "\n",
// a picture as "<picture>", then '#' and the fitting count; "reserved" for
// a reserved row.
std::string describe(const textbuf_record *tb, const textbuf_line &line) {
    // A text item takes item.width bytes from item.position, so the width of a text item is also
    // its byte count.
    if (line_is_reserved(line)) return "reserved";
    std::string text;
    for (int32_t k = 0; k < line.item_count; k++) {
        const textbuf_item &item = line.items[k];
        if (k) text += '|';
        if (item.kind == item_break) text += "\\n";
        else if (item.kind == item_picture) text += "<picture>";
        else text.append(reinterpret_cast<const char *>(tb->text) + item.position, size_t(item.width));
    }
    return text + "#" + std::to_string(line.fitting);
}

std::vector<std::string> describe_all(const textbuf_record *tb) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < tb->line_count; i++) lines.push_back(describe(tb, tb->lines[i]));
    return lines;
}

using Lines = std::vector<std::string>;

// fitting counts the items that fit in the width. In "aaaaa bbbb cc" at width 10, aaaaa, a space
// and bbbb fill 10 cells, so the trailing space is the fourth item but fitting is 3. A word longer
// than the width is cut at the width. A word split by a style change keeps both items on the line
// ("hel|lo#2").
TEST_F(TextbufLayout, WrapsWordsSpacesAndBreaks) {
    struct { int32_t width; std::vector<std::pair<std::string, glui32>> pieces; Lines lines; } cases[] = {
        {10, {{"abc\n", 0}}, {"abc|\\n#1", "#0"}},
        {10, {{"aaaaa bbbb cc", 0}}, {"aaaaa| |bbbb| #3", "cc#1"}},
        {5, {{"hello world", 0}}, {"hello| #1", "world#1"}},
        {5, {{"helloworld", 0}}, {"hello#1", "world#1"}},
        {5, {{"hello", 0}, {"world", 1}}, {"hello#1", "world#1"}},
        {5, {{"abcdefghijkl", 0}}, {"abcde#1", "fghij#1", "kl#1"}},
        {5, {{"a" + std::string(20, ' ') + "b", 0}}, {"a|" + std::string(20, ' ') + "#1", "b#1"}},
        {5, {{"hel", 0}, {"loworld", 1}}, {"hel|lo#2", "world#1"}},
        {10, {{"one two\n\nthree", 0}}, {"one| |two|\\n#3", "\\n#0", "three#1"}},
        {6, {{"ab cdefgh ij", 0}}, {"ab| #2", "cdefgh| #1", "ij#1"}},
        {4, {{"a bcdefghij", 0}}, {"a| #2", "bcde#1", "fghi#1", "j#1"}},
    };
    for (const auto &c : cases) {
        open(c.width);
        std::string all;
        for (const auto &piece : c.pieces) {
            print(piece.first, piece.second);
            all += piece.first;
        }
        windows_update();
        EXPECT_EQ(describe_all(tb), c.lines) << "width " << c.width << ": '" << all << "'";
    }
}

TEST_F(TextbufLayout, EmptyBufferHasNoLinesUntilTheFirstCharacter) {
    open(20);
    windows_update();
    EXPECT_EQ(tb->line_count, 0);
    print("x");
    windows_update();
    // The first character makes the first line; an empty buffer has none.
    EXPECT_EQ(describe_all(tb), (Lines{"x#1"}));
}

TEST_F(TextbufLayout, StyleRunsSplitWordsIntoItems) {
    open(20);
    print("ab");
    print("cd", style_Emphasized);
    print(" e", style_Emphasized);
    windows_update();
    // Items split at style changes as well as at spaces; the two emphasized pieces join into one
    // run, so there are 2 runs.
    ASSERT_EQ(describe_all(tb), (Lines{"ab|cd| |e#4"}));
    const textbuf_line &line = tb->lines[0];
    EXPECT_EQ(line.items[0].style, style_Normal);
    EXPECT_EQ(line.items[1].style, style_Emphasized);
    EXPECT_EQ(line.items[2].style, style_Emphasized);
    EXPECT_EQ(tb->run_count, 2);
}

TEST_F(TextbufLayout, PicturesReserveRowsByAlignment) {
    // Heights give reserved rows: InlineUp 3 reserves two above, MarginLeft 2 reserves one above,
    // InlineDown 3 reserves two below, and InlineCenter 3 or 4 reserves one on each side. A height
    // of 1 reserves none.
    struct { int32_t alignment, height; Lines lines; } cases[] = {
        {imagealign_InlineUp, 3, {"reserved", "reserved", "a|<picture>|b#3"}},
        {imagealign_MarginLeft, 2, {"reserved", "a|<picture>|b#3"}},
        {imagealign_InlineDown, 3, {"a|<picture>|b#3", "reserved", "reserved"}},
        {imagealign_InlineCenter, 3, {"reserved", "a|<picture>|b#3", "reserved"}},
        {imagealign_InlineCenter, 4, {"reserved", "a|<picture>|b#3", "reserved"}},
        {imagealign_InlineUp, 1, {"a|<picture>|b#3"}},
    };
    for (const auto &c : cases) {
        open(20);
        print("a");
        picture(c.alignment, 4, c.height, 7);
        print("b");
        windows_update();
        EXPECT_EQ(describe_all(tb), c.lines) << c.alignment << " height " << c.height;
        // More text in the same paragraph keeps the same reserved rows.
        print("c");
        windows_update();
        Lines again = c.lines;
        for (auto &line : again)
            if (line != "reserved") line = "a|<picture>|bc#3";
        EXPECT_EQ(describe_all(tb), again);
        // Position 1 is the placeholder byte after "a"; textbuf_line_at maps it past the reserved
        // rows to the text line.
        EXPECT_EQ(textbuf_line_at(tb, 1), int32_t(std::find(again.begin(), again.end(), "a|<picture>|bc#3") - again.begin()));
    }
}

TEST_F(TextbufLayout, TheViewStartsAboveTheRowsReservedForTheFirstLine) {
    open(20, 2);
    print("a");
    picture(imagealign_InlineUp, 2, 3, 5);
    windows_update();
    ASSERT_EQ(tb->line_count, 3);
    // The view starts at the first reserved row, so in two rows the text line, index 2, is below
    // it and no image is queued.
    EXPECT_EQ(tb->top_line, 0);
    EXPECT_EQ(gQueuedImages, (std::vector<std::string>{}));  // its line is below the view
}

TEST_F(TextbufLayout, PicturesWithoutRecordsAndTooWideForTheWindow) {
    open(5);
    print("ab");
    // This placeholder has no record, so its width is 0 and it fits after "ab".
    textbuf_put_char(win, 1);  // no record: width 0
    picture(imagealign_InlineUp, 9, 1, 3);
    print("cd");
    windows_update();
    // The wide picture cannot wrap onto an empty line: it stays whole there.
    EXPECT_EQ(describe_all(tb), (Lines{"ab|<picture>#2", "<picture>#1", "cd#1"}));
    windows_update();
    EXPECT_EQ(gQueuedImages, (std::vector<std::string>{"1,0,3"}));
}

TEST_F(TextbufLayout, NoWidthStillEndsAndDrawsNothing) {
    open(20);
    // Left and right are both 20, so the width is 0.
    window_rearrange(win, window_box{20, 0, 20, 10});
    print("some words to lay out\n");
    fake_screen().calls.clear();
    windows_update();
    textbuf_redraw_all(win);
    EXPECT_TRUE(fake_screen().calls.empty());
    EXPECT_EQ(tb->line_count, 18);  // one cell per line, spaces kept at line ends
    // Here the bottom is above the top, a box with no rows; laying out and drawing still do
    // nothing and produce no messages.
    window_rearrange(win, window_box{0, 5, 20, 3});
    print("more");
    windows_update();
    EXPECT_TRUE(fake_screen().calls.empty());
    EXPECT_TRUE(gMessages.empty());
}

// The same text laid out afresh by a second buffer of the same width, from
// `start` with paragraph flag `flag`.
Lines layout_from(const textbuf_record *tb, int32_t start, int32_t flag) {
    // A shallow copy shares the text but gets small layout arrays of its own, 4 entries each, so
    // the layout must grow them and tb's arrays stay untouched.
    textbuf_record copy = *tb;
    copy.layout_lines = static_cast<textbuf_line *>(std::calloc(4, sizeof(textbuf_line)));
    copy.layout_line_capacity = 4;
    copy.layout_items = static_cast<textbuf_item *>(std::calloc(4, sizeof(textbuf_item)));
    copy.layout_item_capacity = 4;
    int32_t n = textbuf_layout(&copy, start, copy.length, flag);
    Lines lines;
    for (int32_t i = 0; i < n; i++) {
        lines.push_back(describe(&copy, copy.layout_lines[i]));
        // Each line's item array is freed here, then the two arrays.
        std::free(copy.layout_lines[i].items);
    }
    std::free(copy.layout_lines);
    std::free(copy.layout_items);
    return lines;
}

// Random widths, styles, clears and last-line edits. After each step the update must equal the old
// lines before the first changed line, followed by a fresh layout from that line. While nothing
// has been edited since the last rewrap or clear, it must also equal a layout of the whole text.
TEST_F(TextbufLayout, IncrementalLayoutMatchesALayoutFromScratch) {
    std::mt19937 random(20260);
    const char *words[] = {"a", "bb", "cccc", "dddddddd", "eeeeeeeeeeeee", " ", "  ", "\n", "f g"};
    for (int round = 0; round < 40; round++) {
        open(20, 6);
        window_rearrange(win, window_box{0, 0, int32_t(3 + random() % 15), 6});
        // An edit leaves earlier lines with the wrapping they had, which can differ from a fresh
        // layout, so only the incremental check holds until the next rewrap or clear.
        bool edited = false;  // lines before an edit keep their wrapping
        for (int step = 0; step < 60; step++) {
            switch (random() % 10) {
            case 0: glk_set_style_stream(win->stream, glui32(random() % 3)); break;
            case 1:
                window_rearrange(win, window_box{0, 0, int32_t(1 + random() % 20), 6});
                edited = false;
                break;
            case 2:
                if (random() % 4 == 0) {
                    glk_window_clear(win);
                    edited = false;
                }
                break;
            case 3: {
                // An edit of the last line, as the line editor makes them.
                int32_t line_start = tb->length;
                while (line_start > 0 && tb->text[line_start - 1] != '\n') line_start--;
                if (line_start == tb->length) break;
                int32_t at = line_start + int32_t(random() % uint32_t(tb->length - line_start));
                int32_t old = int32_t(random() % uint32_t(tb->length - at + 1));
                const unsigned char bytes[] = "xy z";
                textbuf_replace(tb, bytes, int32_t(random() % 5), at, old);
                edited = true;
                break;
            }
            default: {
                const char *w = words[random() % (sizeof words / sizeof *words)];
                glk_put_string_stream(win->stream, const_cast<char *>(w));
            }
            }
            // Relayout starts at the display line holding the first change.
            Lines expected = describe_all(tb);
            if (tb->changed_start >= 0) {
                int32_t a = textbuf_line_at(tb, tb->changed_start);
                int32_t start = 0, flag = 1;
                // A change before every display line (a < 0) relays the whole text from position 0
                // as a new paragraph.
                if (a >= 0) {
                    start = tb->lines[a].position;
                    flag = tb->lines[a].paragraph;
                } else {
                    a = 0;
                }
                expected.resize(size_t(a));
                Lines rest = layout_from(tb, start, flag);
                expected.insert(expected.end(), rest.begin(), rest.end());
            }
            windows_update();
            ASSERT_EQ(describe_all(tb), expected) << "round " << round << " step " << step;
            if (!edited && tb->line_count > 0) {
                ASSERT_EQ(describe_all(tb), layout_from(tb, 0, 1)) << round << "/" << step;
            }
        }
    }
}

}  // namespace
