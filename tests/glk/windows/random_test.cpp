// Random sequences of window operations: the tree stays whole, and what an
// update draws is what a full repaint would draw.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "glk/windows/pair.h"
#include "glk/windows/textbuf.h"
#include "tests/glk/windows/windows_fakes.h"

namespace {

using WindowsRandom = WindowsTest;

// Counts the windows of a subtree, checking its links on the way.
int32_t checked_subtree(const window_record *win, const window_record *parent) {
    // Every window in the tree must carry the magic value and point back to the parent it was
    // reached from.
    EXPECT_EQ(win->magic, kWindowMagic);
    EXPECT_EQ(win->parent, parent);
    if (win->type != wintype_Pair) return 1;
    const pair_record *pair = win->data.pair;
    // A pair missing a child is counted as one window, so the total below no longer matches.
    if (!pair->child1 || !pair->child2) {
        ADD_FAILURE() << "pair window with a missing child";
        return 1;
    }
    // A pair counts itself plus both subtrees, so the total can be compared with the iteration,
    // which yields pair windows too.
    return 1 + checked_subtree(pair->child1, win) + checked_subtree(pair->child2, win);
}

std::vector<winid_t> all_windows() {
    std::vector<winid_t> all;
    for (winid_t w = glk_window_iterate(nullptr, nullptr); w; w = glk_window_iterate(w, nullptr))
        all.push_back(w);
    return all;
}

// Seed 11 makes the run repeatable: 300 rounds on screens of 1 to 40 columns and 1 to 12 rows,
// each with 40 random operations.
TEST_F(WindowsRandom, TreeStaysWholeThroughOpensClosesAndArrangements) {
    std::mt19937 random(11);
    for (int round = 0; round < 300; round++) {
        windows_test_reset(int32_t(1 + random() % 40), int32_t(1 + random() % 12));
        library_settings.border = int32_t(random() % 2);
        for (int step = 0; step < 40; step++) {
            std::vector<winid_t> all = all_windows();
            winid_t one = all.empty() ? nullptr : all[random() % all.size()];
            winid_t other = all.empty() ? nullptr : all[random() % all.size()];
            // One of the four direction values, combined with fixed or proportional.
            glui32 method = glui32(random() % 4) | (random() % 2 ? winmethod_Fixed : winmethod_Proportional);
            switch (random() % 8) {
            case 0: case 1: case 2: {
                // A third of the time the size is any 32-bit value, to exercise clamping and
                // wrap-around; otherwise it is 0 to 29.
                glui32 size = random() % 3 == 0 ? glui32(random()) : glui32(random() % 30);
                // With no root the split target must be null; otherwise one is any existing
                // window, pairs included. Type codes run from 2 to 4.
                glk_window_open(root_window ? one : nullptr, method, size, glui32(2 + random() % 3), 0);
                break;
            }
            case 3:
                // Closing only a third of the time lets the tree grow.
                if (one && random() % 3 == 0) glk_window_close(one, nullptr);
                break;
            case 4:
                if (one) glk_window_set_arrangement(one, method, glui32(random() % 40),
                                                    random() % 2 ? other : nullptr);
                break;
            case 5:
                if (one) glk_put_string_stream(one->stream, const_cast<char *>("hello there world\n"));
                break;
            case 6:
                // Focus is set only on a non-pair window, or cleared.
                focus_window = one && one->type != wintype_Pair ? one : nullptr;
                change_focus(nullptr, 0);
                break;
            default:
                windows_update();
                refresh();
                cursor_to_focus();
            }
            int32_t in_tree = root_window ? checked_subtree(root_window, nullptr) : 0;
            // After every step the windows reachable from the root must be exactly the ones the
            // iteration yields.
            ASSERT_EQ(in_tree, int32_t(all_windows().size())) << round << "/" << step;
            if (focus_window) {
                ASSERT_NE(focus_window->type, glui32(wintype_Pair));
            }
        }
        fake_screen().violations.clear();  // tiny screens cannot hold "Please wait"
    }
}

// Two buffers side by side with random proportions. A third of the steps compare rows 0 to 10,
// everything above the bottom row, as the update drew them with the same rows after refresh()
// repaints everything.
TEST_F(WindowsRandom, UpdatesDrawWhatAFullRepaintDraws) {
    std::mt19937 random(5);
    const char *pieces[] = {"a", "bb", "cccc", "dddddddd", "eeeeeeeeeeeee", " ", "  ", "\n", "f g", "\n\n"};
    for (int round = 0; round < 100; round++) {
        windows_test_reset(30, 12);
        winid_t a = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
        winid_t b = glk_window_open(a, winmethod_Right | winmethod_Proportional, glui32(random() % 100),
                                    wintype_TextBuffer, 0);
        winid_t both[] = {a, b};
        for (int step = 0; step < 80; step++) {
            winid_t win = both[random() % 2];
            switch (random() % 12) {
            case 0: glk_set_style_stream(win->stream, glui32(random() % 4)); break;
            case 1:
                if (random() % 5 == 0) glk_window_clear(win);
                break;
            case 2:
                glk_window_set_arrangement(b->parent, winmethod_Right | winmethod_Proportional,
                                           glui32(random() % 100), nullptr);
                break;
            case 3: {
                // An edit of the last paragraph, as the line editor makes them.
                textbuf_record *tb = win->data.textbuf;
                int32_t from = tb->length;
                while (from > 0 && tb->text[from - 1] != '\n') from--;
                if (from == tb->length) break;
                // at falls in [from, length), and the old span is 0 to length - at bytes, replaced
                // by 0 to 4 bytes of "xy z".
                int32_t at = from + int32_t(random() % uint32_t(tb->length - from));
                const unsigned char bytes[] = "xy z";
                textbuf_replace(tb, bytes, int32_t(random() % 5), at,
                                int32_t(random() % uint32_t(tb->length - at + 1)));
                break;
            }
            default: glk_put_string_stream(win->stream, const_cast<char *>(pieces[random() % 10]));
            }
            // Two steps in three return here without comparing, so changes pile up between
            // updates.
            if (random() % 3) continue;
            windows_update();
            // Paging everything half the time checks views that jumped to the end.
            if (random() % 2) buffers_page(1);
            std::vector<std::string> drawn;
            for (int32_t row = 0; row < 11; row++) drawn.push_back(fake_screen_row_text(row));
            refresh();
            for (int32_t row = 0; row < 11; row++)
                ASSERT_EQ(drawn[size_t(row)], fake_screen_row_text(row))
                    << round << "/" << step << " row " << row;
        }
    }
}

}  // namespace
