// The window tree: opening and closing, links, iteration, the registry,
// arrangements, sizes and the accessors' reports.
#include <gtest/gtest.h>

#include "glk/windows/pair.h"
#include "tests/glk/windows/windows_fakes.h"

namespace {

using WindowTree = WindowsTest;

// Opens the first window; with no root the ref must be null.
winid_t open_root(glui32 type = wintype_TextBuffer, glui32 rock = 1) {
    return glk_window_open(nullptr, 0, 0, type, rock);
}

bool same_box(const window_box &a, const window_box &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Printed after failed box checks.
std::string box_text(const window_box &b) {
    return std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) +
           "," + std::to_string(b.bottom);
}

TEST_F(WindowTree, OpenChecksItsArguments) {
    // Any non-null pointer serves as a bad ref while there is no root.
    winid_t stray = reinterpret_cast<winid_t>(&gEvent);
    EXPECT_EQ(glk_window_open(stray, 0x12, 1, wintype_TextBuffer, 0), nullptr);
    EXPECT_EQ(gErrors.back(), "window_open: ref must be NULL");

    winid_t root = open_root();
    ASSERT_NE(root, nullptr);
    // 0x12 is Above with a fixed size; once a root exists, a null ref is refused.
    EXPECT_EQ(glk_window_open(nullptr, 0x12, 1, wintype_TextBuffer, 0), nullptr);
    EXPECT_EQ(gErrors.back(), "window_open: ref must not be NULL");

    // 0x30 sets both Fixed and Proportional, 0x02 sets neither, and 0x14 has direction 4, which is
    // none of the four.
    struct { glui32 method; const char *error; } cases[] = {
        {0x30, "window_open: invalid method (not fixed or proportional)"},
        {0x02, "window_open: invalid method (not fixed or proportional)"},
        {0x14, "window_open: invalid method (bad direction)"},
    };
    for (const auto &c : cases) {
        gErrors.clear();
        EXPECT_EQ(glk_window_open(root, c.method, 1, wintype_TextBuffer, 0), nullptr) << c.method;
        ASSERT_EQ(gErrors.size(), 1u);
        EXPECT_EQ(gErrors[0], c.error);
    }
    // The failed opens leave the single root in place.
    EXPECT_EQ(glk_window_get_root(), root);
    EXPECT_EQ(glk_window_iterate(root, nullptr), nullptr);

    gErrors.clear();
    // 0x112 adds NoBorder to Above Fixed: the new window takes the top three rows across all 80
    // columns.
    winid_t high = glk_window_open(root, 0x112, 3, wintype_TextBuffer, 0);
    ASSERT_NE(high, nullptr);
    EXPECT_TRUE(gErrors.empty());
    EXPECT_TRUE(same_box(high->box, window_box{0, 0, 80, 3}));
}

TEST_F(WindowTree, PairWindowsAndUnknownTypesAreRefused) {
    winid_t root = open_root();
    gRegistryCalls.clear();
    EXPECT_EQ(glk_window_open(root, 0x12, 1, wintype_Pair, 0), nullptr);
    EXPECT_EQ(gErrors.back(), "window_open: cannot open pair window directly");
    EXPECT_EQ(glk_window_iterate(nullptr, nullptr), root);
    EXPECT_EQ(glk_window_iterate(root, nullptr), nullptr);

    gErrors.clear();
    // Types 0 and 6 are refused without an error message.
    EXPECT_EQ(glk_window_open(root, 0x12, 1, 0, 0), nullptr);
    EXPECT_EQ(glk_window_open(root, 0x12, 1, 6, 0), nullptr);
    // With graphics unavailable the fake's create fails, so the open returns null, again without
    // an error.
    gGraphicsAvailable = false;
    gRegistryCalls.clear();
    EXPECT_EQ(glk_window_open(root, 0x12, 1, wintype_Graphics, 0), nullptr);
    EXPECT_TRUE(gErrors.empty());
    // The refused graphics window and its stream came and went.
    ASSERT_EQ(gRegistryCalls.size(), 4u);
    EXPECT_TRUE(gRegistryCalls[0].created && gRegistryCalls[0].objclass == object_class_Stream);
    EXPECT_TRUE(gRegistryCalls[1].created && gRegistryCalls[1].objclass == object_class_Window);
    EXPECT_TRUE(!gRegistryCalls[2].created && gRegistryCalls[2].objclass == object_class_Window);
    EXPECT_TRUE(!gRegistryCalls[3].created && gRegistryCalls[3].objclass == object_class_Stream);
    EXPECT_EQ(glk_window_iterate(root, nullptr), nullptr);
}

TEST_F(WindowTree, SplitLinksParentsSiblingsAndIterationOrder) {
    winid_t a = open_root(wintype_TextBuffer, 11);
    // b splits a and is placed above it with two fixed rows; a pair window becomes their parent
    // and the new root.
    winid_t b = glk_window_open(a, winmethod_Above | winmethod_Fixed, 2, wintype_TextGrid, 22);
    winid_t pair = glk_window_get_parent(a);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(glk_window_get_parent(b), pair);
    EXPECT_EQ(glk_window_get_type(pair), glui32(wintype_Pair));
    EXPECT_EQ(glk_window_get_rock(pair), 0u);
    EXPECT_EQ(glk_window_get_sibling(a), b);
    EXPECT_EQ(glk_window_get_sibling(b), a);
    EXPECT_EQ(glk_window_get_root(), pair);
    EXPECT_EQ(glk_window_get_parent(pair), nullptr);
    EXPECT_EQ(glk_window_get_sibling(pair), nullptr);

    glui32 rock = 99;
    std::vector<winid_t> order;
    std::vector<glui32> rocks;
    // Starting from null, iteration visits the pair first, then b, then a; each step writes the
    // visited window's rock.
    for (winid_t w = glk_window_iterate(nullptr, &rock); w; w = glk_window_iterate(w, &rock)) {
        order.push_back(w);
        rocks.push_back(rock);
    }
    EXPECT_EQ(order, (std::vector<winid_t>{pair, b, a}));
    EXPECT_EQ(rocks, (std::vector<glui32>{0, 22, 11}));
    // The last call, which returns null, also sets the rock to 0.
    EXPECT_EQ(rock, 0u);
}

TEST_F(WindowTree, RegistrySeesStreamsAndWindowsInOrder) {
    winid_t a = open_root();
    winid_t b = glk_window_open(a, 0x12, 2, wintype_TextBuffer, 0);
    winid_t pair = b->parent;
    // Each window's stream is registered before the window, and the pair after both children.
    std::vector<std::pair<bool, void *>> expected = {
        {true, a->stream}, {true, a}, {true, b->stream}, {true, b}, {true, pair->stream}, {true, pair},
    };
    void *b_stream = b->stream, *pair_stream = pair->stream;
    glk_window_close(b, nullptr);
    // Closing b unregisters b and then its stream, then the pair it shared with a, then that
    // pair's stream.
    expected.insert(expected.end(), {{false, b}, {false, b_stream}, {false, pair}, {false, pair_stream}});
    ASSERT_EQ(gRegistryCalls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(gRegistryCalls[i].created, expected[i].first) << i;
        EXPECT_EQ(gRegistryCalls[i].object, expected[i].second) << i;
    }
}

TEST_F(WindowTree, ClosingAChildGivesItsSiblingThePairsPlace) {
    winid_t a = open_root();
    // 0x13 is Below Fixed, giving b the bottom five rows; 0x11 is Right Fixed, putting c in b's
    // right ten columns inside a new inner pair.
    winid_t b = glk_window_open(a, 0x13, 5, wintype_TextBuffer, 0);
    winid_t c = glk_window_open(b, 0x11, 10, wintype_TextBuffer, 0);
    winid_t inner = c->parent;
    // Both counts start at 7 to show that closing overwrites them with the stream's totals.
    stream_result_t result{7, 7};
    glk_put_string_stream(glk_window_get_stream(c), const_cast<char *>("abc"));
    glk_window_close(c, &result);
    EXPECT_EQ(result.readcount, 0u);
    EXPECT_EQ(result.writecount, 3u);
    EXPECT_EQ(b->parent, a->parent);
    EXPECT_EQ(glk_window_get_sibling(b), a);
    // b takes back the inner pair's box, the bottom five of the 24 rows.
    EXPECT_TRUE(same_box(b->box, window_box{0, 19, 80, 24})) << box_text(b->box);
    // The inner pair is gone from iteration as well.
    for (winid_t w = glk_window_iterate(nullptr, nullptr); w; w = glk_window_iterate(w, nullptr))
        EXPECT_NE(w, inner);

    // Closing the other child removes the last pair, and b fills the whole content box as the
    // root.
    glk_window_close(a, nullptr);
    EXPECT_EQ(glk_window_get_root(), b);
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_TRUE(same_box(b->box, content_box));
}

TEST_F(WindowTree, ClosingTheRootBringsBackPleaseWait) {
    winid_t a = open_root();
    glk_window_open(a, 0x12, 3, wintype_Blank, 0);
    fake_screen().calls.clear();
    // Closing the root closes the whole tree, and the screen shows the waiting text at row 12,
    // column 33.
    glk_window_close(glk_window_get_root(), nullptr);
    EXPECT_EQ(glk_window_get_root(), nullptr);
    EXPECT_EQ(glk_window_iterate(nullptr, nullptr), nullptr);
    EXPECT_TRUE(fake_screen_called("screen_move 12 33"));
    EXPECT_EQ(screen_text(12), std::string(33, ' ') + "Please wait");
}

TEST_F(WindowTree, ClosingAKeyWindowOfAHigherPairLaysOutTheWholeTree) {
    winid_t a = open_root();
    // b is the key of the outer pair with five fixed rows; splitting b puts a new inner pair,
    // holding b and c, where b was.
    winid_t b = glk_window_open(a, winmethod_Above | winmethod_Fixed, 5, wintype_TextBuffer, 0);
    winid_t outer = b->parent;
    winid_t c = glk_window_open(b, winmethod_Right | winmethod_Proportional, 50, wintype_TextBuffer, 0);
    ASSERT_EQ(outer->data.pair->key, b);
    // Closing b lets c take the inner pair's place, and the outer pair's key is cleared rather
    // than marked damaged.
    glk_window_close(b, nullptr);
    EXPECT_EQ(outer->data.pair->key, nullptr);
    EXPECT_EQ(outer->data.pair->key_damaged, 0);
    // The outer split lost its key: its fixed side is now empty.
    EXPECT_TRUE(box_is_empty(c->box)) << box_text(c->box);
    EXPECT_TRUE(same_box(a->box, window_box{0, 0, 80, 24})) << box_text(a->box);
}

TEST_F(WindowTree, ClosingTheFocusWindowClearsTheFocus) {
    winid_t a = open_root();
    winid_t b = glk_window_open(a, 0x12, 3, wintype_TextBuffer, 0);
    focus_window = b;
    glk_window_close(b, nullptr);
    EXPECT_EQ(focus_window, nullptr);
}

TEST_F(WindowTree, ArrangementsAreReadAndChanged) {
    winid_t a = open_root();
    // b takes the left 20 columns and is the pair's key.
    winid_t b = glk_window_open(a, winmethod_Left | winmethod_Fixed, 20, wintype_TextBuffer, 0);
    winid_t pair = b->parent;
    glui32 method = 0, size = 0;
    winid_t key = nullptr;
    glk_window_get_arrangement(pair, &method, &size, &key);
    EXPECT_EQ(method, glui32(winmethod_Left | winmethod_Fixed));
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(key, b);
    EXPECT_TRUE(same_box(b->box, window_box{0, 0, 20, 24}));

    // Right instead of Left: the children change places, so the window
    // that was split now takes the sized side; the key stays.
    glk_window_set_arrangement(pair, winmethod_Right | winmethod_Proportional, 25, nullptr);
    glk_window_get_arrangement(pair, &method, &size, &key);
    EXPECT_EQ(method, glui32(winmethod_Right | winmethod_Proportional));
    EXPECT_EQ(size, 25u);
    EXPECT_EQ(key, b);
    EXPECT_EQ(pair->data.pair->child1, b);
    EXPECT_EQ(pair->data.pair->child2, a);
    // With 25 percent on the right, a gets 20 of the 80 columns and b the other 60.
    EXPECT_TRUE(same_box(b->box, window_box{0, 0, 60, 24})) << box_text(b->box);
    EXPECT_TRUE(same_box(a->box, window_box{60, 0, 80, 24})) << box_text(a->box);

    // Making a the key with a fixed size of 10 gives it the right ten columns.
    glk_window_set_arrangement(pair, winmethod_Right | winmethod_Fixed, 10, a);
    EXPECT_EQ(pair->data.pair->key, a);
    EXPECT_TRUE(same_box(a->box, window_box{70, 0, 80, 24})) << box_text(a->box);
    EXPECT_TRUE(gErrors.empty());
}

// The story gives and reads a graphics window's Fixed size in pixels, at
// opening and at every change; the split rounds it up to whole cells.
TEST_F(WindowTree, GraphicsKeyWindowsFixedSizeIsPixelsWhenOpenedSetAndRead) {
    winid_t text = open_root();
    winid_t right = glk_window_open(text, winmethod_Right | winmethod_Fixed, 100, wintype_Graphics, 0);
    winid_t below = glk_window_open(text, winmethod_Below | winmethod_Fixed, 200, wintype_Graphics, 0);
    // Columns and rows of a window's or pair's box, in cells.
    auto columns = [](winid_t w) { return w->box.right - w->box.left; };
    auto rows = [](winid_t w) { return w->box.bottom - w->box.top; };
    glui32 opened = 0;
    // The size given at opening reads back in pixels, not cells.
    glk_window_get_arrangement(below->parent, nullptr, &opened, nullptr);
    EXPECT_EQ(opened, 200u);
    struct {
        winid_t win;
        glui32 method, size;
        int32_t cells;  // of the graphics window along the split
    } cases[] = {
        {right, winmethod_Right | winmethod_Fixed, 100, 13},
        {below, winmethod_Below | winmethod_Fixed, 200, 13},
        {below, winmethod_Below | winmethod_Fixed, 10, 1},
        {below, winmethod_Below | winmethod_Fixed, 100, 7},    // the text keeps 17 rows
        {below, winmethod_Below | winmethod_Proportional, 25, 6},
        {right, winmethod_Right | winmethod_Fixed, 20, 3},
        {right, winmethod_Right | winmethod_Fixed, 0xFFFFFFFF, 80},
    };
    for (const auto &c : cases) {
        winid_t pair = c.win->parent;
        // A null key keeps the graphics window as key, so the size reads back exactly as given and
        // becomes cells only in the boxes.
        glk_window_set_arrangement(pair, c.method, c.size, nullptr);
        glui32 method = 0, size = 0;
        glk_window_get_arrangement(pair, &method, &size, nullptr);
        EXPECT_EQ(method, c.method);
        EXPECT_EQ(size, c.size);
        // Directions 0 and 1, Left and Right, split across columns; the others split across rows.
        bool vertical = (c.method & winmethod_DirMask) <= winmethod_Right;
        winid_t other = glk_window_get_sibling(c.win);
        int32_t extent = vertical ? columns(pair) : rows(pair);
        EXPECT_EQ(vertical ? columns(c.win) : rows(c.win), c.cells) << c.size;
        // The sibling gets the whole rest of the pair's extent, so no cell goes to a border here.
        EXPECT_EQ(vertical ? columns(other) : rows(other), extent - c.cells) << c.size;
    }
    EXPECT_TRUE(gErrors.empty());
}

TEST_F(WindowTree, ArrangementChangesAreRefused) {
    winid_t a = open_root();
    // b, a Blank window, is the key of the left split; c then splits a below, so the lower pair
    // sits inside the first one.
    winid_t b = glk_window_open(a, winmethod_Left | winmethod_Fixed, 20, wintype_Blank, 0);
    winid_t pair = b->parent;
    winid_t c = glk_window_open(a, winmethod_Below | winmethod_Fixed, 3, wintype_TextBuffer, 0);
    winid_t lower = c->parent;
    // b lies outside the lower pair, so it cannot be that pair's key.
    winid_t other_root_child = b;

    // Every case asks for size 30; an empty error text means the change is accepted.
    struct { winid_t win; glui32 method; winid_t key; const char *error; } cases[] = {
        {nullptr, 0x10, nullptr, "window_set_arrangement: invalid ref"},
        {a, 0x10, nullptr, "window_set_arrangement: not a Pair window"},
        {pair, 0x10, lower, "window_set_arrangement: keywin cannot be a Pair"},
        {lower, 0x13, other_root_child, "window_set_arrangement: keywin must be a descendant"},
        {pair, 0x13, nullptr, "window_set_arrangement: split must stay vertical"},
        {lower, 0x10, nullptr, "window_set_arrangement: split must stay horizontal"},
        {pair, 0x15, nullptr, "window_set_arrangement: split must stay vertical"},
        {lower, 0x15, nullptr, ""},  // directions above 3 count as Above/Below
        {pair, 0x21, nullptr, ""},  // blank key, proportional: accepted
        {pair, 0x11, nullptr, "window_set_arrangement: a Blank window cannot have a fixed size"},
    };
    for (const auto &k : cases) {
        gErrors.clear();
        glk_window_set_arrangement(k.win, k.method, 30, k.key);
        // Each refusal reports exactly one error.
        if (*k.error) {
            ASSERT_EQ(gErrors.size(), 1u) << k.error;
            EXPECT_EQ(gErrors[0], k.error);
        } else {
            EXPECT_TRUE(gErrors.empty());
        }
    }
    gErrors.clear();
    // Getting an arrangement reports a bad window even when every output pointer is null.
    glk_window_get_arrangement(a, nullptr, nullptr, nullptr);
    glk_window_get_arrangement(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(gErrors, (std::vector<std::string>{"window_get_arrangement: not a Pair window",
                                                 "window_get_arrangement: invalid ref"}));
}

TEST_F(WindowTree, SizesByKindNeverNegative) {
    winid_t a = open_root();
    // Blank above with three fixed rows, then a graphics window below a with 64 pixels of height.
    winid_t blank = glk_window_open(a, 0x12, 3, wintype_Blank, 0);
    winid_t gfx = glk_window_open(a, winmethod_Below | winmethod_Fixed, 64, wintype_Graphics, 0);
    glui32 w = 1, h = 1;
    // Pair and Blank windows report a size of zero by zero.
    glk_window_get_size(blank->parent, &w, &h);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    glk_window_get_size(blank, &w, &h);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    glk_window_get_size(gfx, &w, &h);  // 64 pixels high: 4 rows
    // A graphics window reports pixels: all 80 columns and four rows, each times the cell size.
    EXPECT_EQ(w, 80u * kCellWidth);
    EXPECT_EQ(h, 4u * kCellHeight);
    glk_window_get_size(a, &w, &h);
    // A text buffer reports cells.
    EXPECT_EQ(w, 80u);
    EXPECT_EQ(h, 20u);
    // Null outputs are accepted.
    glk_window_get_size(a, nullptr, nullptr);

    // A fixed split larger than the window leaves the old one without rows.
    library_settings.border = 1;
    // Fifty fixed rows exceed the twenty left, so big gets all twenty and a gets none.
    winid_t big = glk_window_open(a, winmethod_Above | winmethod_Fixed, 50, wintype_TextBuffer, 0);
    glk_window_get_size(a, &w, &h);
    EXPECT_EQ(h, 0u);
    glk_window_get_size(big, &w, &h);
    EXPECT_EQ(h, 20u);
    // A backward split with a border past the far edge gives an inverted box.
    glk_window_set_arrangement(big->parent, winmethod_Left | winmethod_Fixed, 0, nullptr);
    EXPECT_FALSE(gErrors.empty());  // stays horizontal
    gErrors.clear();
    // Two hundred columns exceed the screen's 80 and invert big's box; its width is then reported
    // as zero, not as a negative number made unsigned.
    winid_t left = glk_window_open(big, winmethod_Left | winmethod_Fixed, 200, wintype_TextBuffer, 0);
    ASSERT_NE(left, nullptr);
    EXPECT_LT(big->box.right - big->box.left, 0) << box_text(big->box);
    glk_window_get_size(big, &w, &h);
    EXPECT_EQ(w, 0u);
}

TEST_F(WindowTree, AccessorsReportNullWindows) {
    // Every call below gets a null window and reports one error, in this order; the getters return
    // zero or null.
    gErrors.clear();
    EXPECT_EQ(glk_window_get_rock(nullptr), 0u);
    EXPECT_EQ(glk_window_get_parent(nullptr), nullptr);
    EXPECT_EQ(glk_window_get_sibling(nullptr), nullptr);
    EXPECT_EQ(glk_window_get_type(nullptr), 0u);
    EXPECT_EQ(glk_window_get_stream(nullptr), nullptr);
    EXPECT_EQ(glk_window_get_echo_stream(nullptr), nullptr);
    glk_window_set_echo_stream(nullptr, nullptr);
    glk_window_get_size(nullptr, nullptr, nullptr);
    glk_window_close(nullptr, nullptr);
    glk_window_erase_rect(nullptr, 0, 0, 1, 1);
    glk_window_fill_rect(nullptr, 0, 0, 0, 1, 1);
    glk_window_set_background_color(nullptr, 0);
    EXPECT_EQ(gErrors, (std::vector<std::string>{
                           "window_get_rock: invalid ref.",
                           "window_get_parent: invalid ref",
                           "window_get_sibling: invalid ref",
                           "window_get_type: invalid ref",
                           "window_get_stream: invalid ref",
                           "window_get_echo_stream: invalid ref",
                           "window_set_echo_stream: invalid window id",
                           "window_get_size: invalid ref",
                           "window_close: invalid ref",
                           "window_erase_rect: not a graphics window.",
                           "window_fill_rect: not a graphics window.",
                           "window_set_background_color: not a graphics window.",
                       }));
}

TEST_F(WindowTree, EchoStreamsAreDroppedWithTheirStream) {
    winid_t a = open_root();
    winid_t b = glk_window_open(a, 0x12, 3, wintype_TextBuffer, 0);
    // a echoes its output to b's stream.
    glk_window_set_echo_stream(a, b->stream);
    EXPECT_EQ(glk_window_get_echo_stream(a), b->stream);
    glk_window_close(b, nullptr);
    // Closing b deletes its stream, and a stops echoing to it.
    EXPECT_EQ(glk_window_get_echo_stream(a), nullptr);
}

// Sizes of 0 or less, and sizes beyond the screen (which would only cost
// time drawing cells nobody sees), mean the screen's.
TEST_F(WindowTree, ContentBoxTakesTheScreenForSizesOutsideIt) {
    // width and height come from the settings, ml says whether the message line takes the bottom
    // row, and box is the expected content area on the 80 by 25 fake screen.
    struct { int32_t width, height, ml; window_box box; } cases[] = {
        {0, 0, 1, {0, 0, 80, 24}},
        {0, 0, 0, {0, 0, 80, 25}},
        {-5, -3, 1, {0, 0, 80, 24}},
        {40, 10, 1, {0, 0, 40, 9}},
        {40, 1, 1, {0, 0, 40, 0}},
        {80, 25, 1, {0, 0, 80, 24}},
        {81, 26, 1, {0, 0, 80, 24}},
        {INT32_MAX, INT32_MAX, 0, {0, 0, 80, 25}},
        {100000, 10, 1, {0, 0, 80, 9}},
    };
    // 40 by 10 with the message line leaves nine rows, a height of 1 leaves none, and widths above
    // 80 are cut to 80.
    for (const auto &c : cases) {
        library_settings.width = c.width;
        library_settings.height = c.height;
        library_settings.ml = c.ml;
        content_box_compute();
        EXPECT_TRUE(same_box(content_box, c.box)) << box_text(content_box);
    }
}

TEST_F(WindowTree, PutBlanksWritesInPiecesOfSixteen) {
    // Zero blanks make no call; 35 become 16, 16 and 3.
    put_blanks(0);
    EXPECT_TRUE(fake_screen().calls.empty());
    put_blanks(35);
    ASSERT_EQ(fake_screen().calls.size(), 3u);
    EXPECT_EQ(fake_screen().calls[0], "screen_put_string " + std::string(16, ' '));
    EXPECT_EQ(fake_screen().calls[1], "screen_put_string " + std::string(16, ' '));
    EXPECT_EQ(fake_screen().calls[2], "screen_put_string " + std::string(3, ' '));
}

}  // namespace
