// Text buffer storage: style runs, replacing text, and finding lines, runs
// and pictures by text position.
#include <cstdlib>
#include <cstring>

#include "glk/windows/textbuf.h"

// Runs are kept in order of text position, and run_count is at least 1.
void textbuf_push_style(textbuf_record *tb, int32_t style) {
    const window_record *win = tb->window;
    textbuf_style_run &last = tb->runs[tb->run_count - 1];
    // The last run starts at the end of the text, so it covers no bytes yet. It is restyled in
    // place instead of leaving an empty run behind.
    if (last.position == tb->length) {
        last.style = int16_t(style);
        last.foreground = win->direct_fg;
        last.background = win->direct_bg;
        return;
    }
    // If the runs cannot grow, the style change is dropped and new text stays in the previous run.
    if (!textbuf_grow_runs(tb, tb->run_count + 1)) return;
    tb->runs[tb->run_count++] =
        textbuf_style_run{int16_t(style), tb->length, win->direct_fg, win->direct_bg};
}

void textbuf_replace(textbuf_record *tb, const unsigned char *bytes, int32_t n, int32_t at,
                     int32_t old) {
    // d is negative when fewer bytes come in than go out.
    int32_t d = n - old;
    if (!textbuf_grow_text(tb, tb->length + d)) return;
    // Moves the tail after the replaced bytes so it follows the n new ones.
    std::memmove(tb->text + at + n, tb->text + at + old, size_t(tb->length - (at + old)));
    if (n > 0) std::memcpy(tb->text + at, bytes, size_t(n));
    tb->length += d;
    // The input cursor only moves during a line request. A cursor inside the replaced bytes goes
    // to the end of the new ones.
    if (tb->window && tb->window->line_request) {
        if (tb->input_cursor >= at + old) tb->input_cursor += d;
        else if (tb->input_cursor >= at) tb->input_cursor = at + n;
    }
    // Merging with a pending range, for example: range [5, 8) with delta 3, then a replacement at
    // 2 of 1 byte by 3 bytes (d = 2). The end becomes 10, the start becomes 2 and the delta 5.
    if (tb->changed_start < 0) {
        tb->changed_start = at;
        tb->changed_end = at + n;
        tb->changed_delta = d;
    } else {
        // The pending end moves with the text after the replaced bytes.
        if (tb->changed_end >= at + old) tb->changed_end += d;
        else if (tb->changed_end > at) tb->changed_end = at + n;
        if (at < tb->changed_start) tb->changed_start = at;
        if (at + n > tb->changed_end) tb->changed_end = at + n;
        tb->changed_delta += d;
    }
}

int32_t textbuf_line_at(const textbuf_record *tb, int32_t position) {
    int32_t lo = 0, hi = tb->line_count;  // answer: last line in [lo, hi) with position <= p
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (tb->lines[mid].position <= position) lo = mid + 1;
        else hi = mid;
    }
    // lo - 1 is the last line starting at or before position, or -1. Reserved rows are stepped
    // over, so the answer is a non-reserved line or -1.
    int32_t i = lo - 1;
    while (i >= 0 && line_is_reserved(tb->lines[i])) i--;
    return i;
}

int32_t textbuf_first_row(const textbuf_record *tb, int32_t line) {
    // Steps back over the reserved rows that share the line's position, giving the first row of
    // its block.
    while (line > 0 && line_is_reserved(tb->lines[line - 1]) &&
           tb->lines[line - 1].position == tb->lines[line].position)
        line--;
    return line;
}

int32_t textbuf_run_at(const textbuf_record *tb, int32_t position) {
    int32_t lo = 0, hi = tb->run_count;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (tb->runs[mid].position <= position) lo = mid + 1;
        else hi = mid;
    }
    // Answers the last run starting at or before position, or run 0 when position precedes them
    // all.
    return lo > 0 ? lo - 1 : 0;
}

textbuf_image *textbuf_image_at(const textbuf_record *tb, int32_t position) {
    for (textbuf_image *image = tb->pictures; image; image = image->next)
        if (image->position == position) return image;
    return nullptr;
}

// Nulling each pointer after freeing it means freeing the same range again does no harm.
void textbuf_free_line_items(textbuf_record *tb, int32_t first, int32_t end) {
    for (int32_t i = first; i < end; i++) {
        std::free(tb->lines[i].items);
        tb->lines[i].items = nullptr;
        tb->lines[i].item_count = 0;
    }
}

void textbuf_splice_lines(textbuf_record *tb, int32_t first, int32_t end, int32_t n) {
    int32_t d = n - (end - first);
    // If the lines cannot grow, the new layout's items are freed and the display lines stay as
    // they were.
    if (!textbuf_grow_lines(&tb->lines, &tb->line_capacity, tb->line_count + d)) {
        for (int32_t i = 0; i < n; i++) std::free(tb->layout_lines[i].items);
        return;
    }
    textbuf_free_line_items(tb, first, end);
    // Moves the lines after the replaced range so they follow the n new ones.
    std::memmove(tb->lines + end + d, tb->lines + end,
                 size_t(tb->line_count - end) * sizeof(textbuf_line));
    std::memcpy(tb->lines + first, tb->layout_lines, size_t(n) * sizeof(textbuf_line));
    // The items now belong to the display lines. Their scratch entries are nulled so the scratch
    // lines no longer hold them.
    for (int32_t i = 0; i < n; i++) tb->layout_lines[i].items = nullptr;
    tb->line_count += d;

    // A top line after the replaced rows shifts with them. One inside them is found again from
    // top_position.
    if (tb->top_line > end) tb->top_line += d;
    else if (tb->top_line >= first)
        tb->top_line = textbuf_first_row(tb, textbuf_line_at(tb, tb->top_position));
    if (tb->seen_line > end) tb->seen_line += d;
    else if (tb->seen_line >= first) tb->seen_line = first;
    int32_t top = tb->top_line;
    // Keeps the view from running past the last line. For example, 8 lines with height 10 gives
    // -2, which is raised to 0.
    if (tb->top_line > tb->line_count - tb->height) tb->top_line = tb->line_count - tb->height;
    if (tb->top_line < 0) tb->top_line = 0;
    // A view pulled down by fewer lines shows other lines on every row above
    // the change too: draw it whole, and find it again from its new top.
    if (tb->top_line < top) {
        tb->redraw_all = 1;
        tb->top_position = tb->top_line < tb->line_count ? tb->lines[tb->top_line].position : tb->length;
    }
}
