// The pager, scrolling back through a text buffer, and trimming the
// scroll-back so the text stays near 5000 bytes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "glk/windows/editor.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/pager.h"

namespace {

constexpr int32_t kTrimAbove = 6000;
constexpr int32_t kTrimKeep = 5000;

int32_t at_least_zero(int32_t n) { return n > 0 ? n : 0; }

// Shows the view from display line `top`, when it moved.
void view_from(textbuf_record *tb, int32_t top) {
    if (top == tb->top_line) return;
    tb->top_line = top;
    tb->top_position = top < tb->line_count ? tb->lines[top].position : tb->length;
    tb->redraw_all = 1;
    textbuf_redraw(tb);
}

void drop_runs(textbuf_record *tb, int32_t c) {
    int32_t r = textbuf_run_at(tb, c);
    std::memmove(tb->runs, tb->runs + r, size_t(tb->run_count - r) * sizeof(textbuf_style_run));
    tb->run_count -= r;
    for (int32_t i = 0; i < tb->run_count; i++)
        tb->runs[i].position = at_least_zero(tb->runs[i].position - c);
}

void drop_lines(textbuf_record *tb, int32_t dropped, int32_t c) {
    textbuf_free_line_items(tb, 0, dropped);
    std::memmove(tb->lines, tb->lines + dropped,
                 size_t(tb->line_count - dropped) * sizeof(textbuf_line));
    tb->line_count -= dropped;
    for (int32_t i = 0; i < tb->line_count; i++) {
        textbuf_line &line = tb->lines[i];
        line.position -= c;
        for (int32_t k = 0; k < line.item_count; k++) line.items[k].position -= c;
    }
}

void drop_pictures(textbuf_record *tb, int32_t c) {
    textbuf_image **link = &tb->pictures;
    while (*link) {
        textbuf_image *image = *link;
        if (image->position < c) {
            *link = image->next;
            std::free(image);
        } else {
            image->position -= c;
            link = &image->next;
        }
    }
}

// The first row of the display line that holds a text position.
int32_t row_holding(const textbuf_record *tb, int32_t position) {
    int32_t line = textbuf_line_at(tb, position < tb->length ? position : tb->length);
    return line < 0 ? 0 : textbuf_first_row(tb, line);
}

}  // namespace

void textbuf_rewrap_remember(textbuf_record *tb) {
    textbuf_rewrap &r = tb->rewrap;
    // Text from a pending change on has no place in the lines yet.
    int32_t laid_out = tb->changed_start >= 0 ? tb->changed_start : tb->length;
    bool end_in_view = tb->top_line >= tb->line_count - tb->height;
    r.pending = 1;
    r.top_position = end_in_view ? -1 : std::min(tb->top_position, laid_out);
    r.all_seen = tb->seen_line >= tb->line_count;
    r.seen_position = r.all_seen ? laid_out : std::min(tb->lines[tb->seen_line].position, laid_out);
}

void textbuf_rewrap_restore(textbuf_record *tb) {
    textbuf_rewrap &r = tb->rewrap;
    if (!r.pending) return;
    r.pending = 0;
    int32_t last_top = at_least_zero(tb->line_count - tb->height);
    int32_t top = r.top_position < 0 ? last_top : row_holding(tb, r.top_position);
    if (top > last_top) top = last_top;
    tb->top_line = top;
    tb->top_position = top < tb->line_count ? tb->lines[top].position : tb->length;
    // Text printed since then begins on the seen mark's line: still unseen.
    if (r.all_seen && r.seen_position >= tb->length) tb->seen_line = tb->line_count;
    else tb->seen_line = row_holding(tb, r.seen_position);
    tb->redraw_all = 1;
}

bool textbuf_has_unseen(const textbuf_record *tb) {
    // A buffer without rows shows nothing, so there is nothing to page.
    if (tb->height < 1) return false;
    return tb->seen_line < tb->line_count - tb->height;
}

void textbuf_page(window_record *win, int show_all) {
    textbuf_record *tb = win->data.textbuf;
    if (tb->height < 1) {
        tb->seen_line = tb->line_count;
        return;
    }
    if (tb->seen_line == tb->line_count) return;
    int32_t top;
    if (!show_all && textbuf_has_unseen(tb)) {
        top = at_least_zero(tb->seen_line - 1);
    } else {
        top = at_least_zero(tb->line_count - tb->height);
        tb->seen_line = tb->line_count;
    }
    view_from(tb, top);
}

void textbuf_scroll(window_record *win, int32_t code) {
    textbuf_record *tb = win->data.textbuf;
    int32_t last = at_least_zero(tb->line_count - tb->height);
    int32_t top = tb->top_line;
    switch (code) {
    case edit_earlier: top -= 1; break;
    case edit_later: top += 1; break;
    case edit_to_top: top = 0; break;
    case edit_to_bottom: top = last; break;
    case edit_page_up: top -= tb->height; break;
    case edit_page_down: top += tb->height; break;
    default: break;
    }
    if (top > last) top = last;
    view_from(tb, at_least_zero(top));
    if (tb->seen_line < tb->top_line) tb->seen_line = tb->top_line;
    if (tb->seen_line >= tb->line_count - tb->height) tb->seen_line = tb->line_count;
}

namespace {

// Removes the first c bytes of the text and the first `dropped` display
// lines, which held them, and moves everything that points into the text.
void drop_front(window_record *win, int32_t c, int32_t dropped) {
    textbuf_record *tb = win->data.textbuf;
    const bool typing = win->line_request != 0;
    std::memmove(tb->text, tb->text + c, size_t(tb->length - c));
    tb->length -= c;
    if (tb->changed_start >= 0) {
        tb->changed_start -= c;
        tb->changed_end -= c;
    }
    drop_runs(tb, c);
    drop_lines(tb, dropped, c);
    if (typing) {
        tb->input_start -= c;
        tb->input_cursor -= c;
    }
    drop_pictures(tb, c);
    if (mark.buffer == tb) mark.position = at_least_zero(mark.position - c);
    if (tb->rewrap.pending) {
        if (tb->rewrap.top_position >= 0)
            tb->rewrap.top_position = at_least_zero(tb->rewrap.top_position - c);
        tb->rewrap.seen_position = at_least_zero(tb->rewrap.seen_position - c);
    }
    if (tb->top_position > c) {
        tb->top_position -= c;
    } else {
        tb->top_position = 0;
        tb->redraw_all = 1;
    }
    tb->top_line = tb->top_line > dropped ? tb->top_line - dropped : 0;
    tb->seen_line = tb->seen_line > dropped ? tb->seen_line - dropped : 0;
    if (tb->top_line > tb->line_count - tb->height) tb->top_line = tb->line_count - tb->height;
    if (tb->top_line < 0) tb->top_line = 0;
}

}  // namespace

void textbuf_trim(window_record *win) {
    textbuf_record *tb = win->data.textbuf;
    if (tb->length <= kTrimAbove) return;
    int32_t limit = tb->length - kTrimKeep;
    if (tb->changed_start >= 0 && tb->changed_start < limit) limit = tb->changed_start;
    if (win->line_request && tb->input_start < limit) limit = tb->input_start;
    int32_t owner = textbuf_line_at(tb, limit);
    if (owner <= 0) return;
    int32_t c = tb->lines[owner].position;
    if (c <= 0) return;
    // The reserved rows above the line stay with it.
    drop_front(win, c, textbuf_first_row(tb, owner));
}

// A story that prints without waiting never reaches the trim at a wait,
// and what it printed is not laid out yet.  Once the text is far beyond the
// trimming size, it is cut where that trim would cut, short of knowing the
// display lines: at the start of the paragraph that holds the position 5000
// bytes from the end, which starts a display line in any layout.  A
// paragraph longer than the bound is cut at that position itself.  The
// next wait lays out what is left and trims it by lines.
void textbuf_trim_overgrown(window_record *win) {
    textbuf_record *tb = win->data.textbuf;
    if (win->line_request || tb->changed_start < 0) return;
    const int32_t limit = tb->length - kTrimKeep;
    if (limit <= tb->changed_start) return;
    const void *line_break = memrchr(tb->text + tb->changed_start, 10, size_t(limit - tb->changed_start));
    const int32_t c = line_break
                          ? int32_t(static_cast<const unsigned char *>(line_break) - tb->text) + 1
                          : limit;
    drop_front(win, c, tb->line_count);
    tb->changed_start = 0;
    tb->changed_end = tb->length;
    tb->changed_delta = tb->length;
    tb->redraw_all = 1;
}
