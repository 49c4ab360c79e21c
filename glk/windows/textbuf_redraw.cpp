// Redrawing a text buffer: laying out again what changed, splicing the new
// display lines in, drawing the rows due and the pager status.
#include <cstdio>

#include "glk/core/chars.h"
#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"
#include "glk/windows/drawable.h"
#include "glk/windows/kinds.h"
#include "glk/windows/services.h"
#include "glk/windows/textbuf.h"

namespace {

// One past the reserved rows below a display line.
int32_t end_row_of(const textbuf_record *tb, int32_t line) {
    int32_t end = line + 1;
    while (end < tb->line_count && line_is_reserved(tb->lines[end]) &&
           tb->lines[end].position == tb->lines[line].position)
        end++;
    return end;
}

int32_t paragraph_start(const textbuf_record *tb, int32_t position) {
    while (position > 0 && tb->text[position - 1] != 10) position--;
    return position;
}

// Lays out the changed range and splices it in; answers the lines due.
void relayout(textbuf_record *tb, int32_t *due_from, int32_t *due_to) {
    // Nothing before c changed, so c means the same place in the old text and the new. e is a
    // new-text position, and d = e - changed_delta is that same place in the old text, which the
    // current display lines still index.
    int32_t c = tb->changed_start;
    int32_t e = tb->changed_end;
    int32_t d = e - tb->changed_delta;
    // Widens the range to the end of its paragraph. d moves with e, so the whole last paragraph is
    // laid out again.
    while (e < tb->length && tb->text[e] != 10) {
        e++;
        d++;
    }
    // Both lookups run on the old lines, before the splice. b is one past the last old row to
    // replace, including its trailing reserved rows.
    int32_t last = textbuf_line_at(tb, d);
    int32_t b = last >= 0 ? end_row_of(tb, last) : 0;
    int32_t a = textbuf_line_at(tb, c);
    int32_t start, flag;
    // When a line starts at or before c, layout restarts at that line's own start and paragraph
    // flag, and the replacement covers its leading reserved rows too.
    if (a >= 0) {
        start = tb->lines[a].position;
        flag = tb->lines[a].paragraph;
        a = textbuf_first_row(tb, a);
    } else {
        // No display line starts at or before c, so the replacement starts at row 0 and layout
        // starts at the paragraph start.
        a = 0;
        start = paragraph_start(tb, c < tb->length ? c : tb->length);
        flag = 1;
    }
    if (b < a) b = a;
    int32_t n = textbuf_layout(tb, start, e, flag);
    // Clearing the pending range first means a later edit starts a fresh range rather than merging
    // into this one.
    tb->changed_start = tb->changed_end = tb->changed_delta = -1;
    textbuf_splice_lines(tb, a, b, n);
    *due_from = a;
    // Due rows, for example: 10 lines, a = 2, b = 5, n = 1 leaves 8 lines, and due_to = 8 + 2 =
    // 10, so rows 8 and 9, which showed lines, are drawn blank. With more lines, every line from a
    // moves down, so all of them are due.
    if (n == b - a) *due_to = b;
    else if (n > b - a) *due_to = tb->line_count;
    else *due_to = tb->line_count + (b - a - n);
}

void draw_line(const textbuf_record *tb, const textbuf_line &line, int32_t row,
               const drawable_table &drawable) {
    const window_record *win = tb->window;
    const int32_t left = win->box.left;
    int32_t k = 0;
    // k counts the columns filled so far in this row.
    for (int32_t i = 0; i < line.fitting; i++) {
        const textbuf_item &item = line.items[i];
        if (item.kind == item_picture) {
            if (!item.picture) continue;
            // Pictures are only queued here. textbuf_redraw draws them after all rows, at column
            // left + k of this row.
            installed_graphics->queue_image(left, win->box.top, win->box.right, win->box.bottom, row,
                                            left + k, tb->background, item.picture);
            k += item.width;
            if (k < tb->width) screen_move(row, left + k);
            continue;
        }
        // Items of other kinds take no columns in the row.
        if (item.kind != item_word && item.kind != item_spaces) continue;
        // A style of -1 marks direct colours carried by the item itself.
        screen_attr_set(item.style == -1 ? attribute_from_colors(item.foreground, item.background)
                                         : win->styles[item.style]);
        for (int32_t j = 0; j < item.width; j++) {
            unsigned char ch = tb->text[item.position + j];
            // Bytes the screen cannot show are drawn as the placeholder cell.
            screen_put_char(drawable.drawable[ch] ? ch : kPlaceholderCell);
            k++;
        }
    }
    // The rest of the row is blanked in the default foreground on the buffer's background.
    screen_attr_set(attribute_from_colors(library_settings.fg, tb->background) | ' ');
    put_blanks(tb->width - k);
}

void draw_rows(const textbuf_record *tb, int32_t from, int32_t to) {
    // Only the visible lines [top_line, top_line + height) are drawn. Line i goes to screen row
    // box.top + i - top_line.
    if (from < tb->top_line) from = tb->top_line;
    if (to > tb->top_line + tb->height) to = tb->top_line + tb->height;
    const drawable_table drawable = drawable_bytes();
    const window_record *win = tb->window;
    for (int32_t i = from; i < to; i++) {
        int32_t row = win->box.top + i - tb->top_line;
        screen_move(row, win->box.left);
        // Rows below the last line are blanked, such as those left over when relayout produced
        // fewer lines.
        if (i >= tb->line_count) put_blanks(tb->width);
        else draw_line(tb, tb->lines[i], row, drawable);
    }
}

void show_pager_status(const textbuf_record *tb) {
    const library_settings_record &o = library_settings;
    // The status shows only while lines remain below the view and some part is enabled. Otherwise
    // a message is cleared only if the pager set it.
    if (tb->line_count - tb->top_line > tb->height && (o.more || o.fraction || o.percent)) {
        char status[64];
        pager_status(status, tb->top_line, tb->height, tb->line_count, o.more, o.fraction,
                     o.percent);
        message_set(status);
        message_line.pager = 1;
    } else if (message_line.pager) {
        message_set(nullptr);
    }
}

}  // namespace

void pager_status(char *out, int32_t top, int32_t height, int32_t total, int more,
                  int fraction, int percent) {
    // Example: top 10, height 20, total 100, with all three parts on, gives "[MORE 30/100 30%]".
    long shown = long(top) + long(height);
    int n = std::snprintf(out, 64, "[");
    if (more) n += std::snprintf(out + n, size_t(64 - n), "MORE%s", fraction || percent ? " " : "");
    if (fraction)
        n += std::snprintf(out + n, size_t(64 - n), "%ld/%ld%s", shown, long(total),
                           percent ? " " : "");
    // A buffer with no lines shows 0% rather than dividing by zero.
    if (percent) n += std::snprintf(out + n, size_t(64 - n), "%ld%%", total ? shown * 100 / total : 0);
    std::snprintf(out + n, size_t(64 - n), "]");
}

void textbuf_redraw(textbuf_record *tb) {
    int32_t from = 0, to = 0;
    // A changed_start of -1 means no change is pending.
    if (tb->changed_start >= 0) {
        relayout(tb, &from, &to);
        textbuf_rewrap_restore(tb);
    }
    // redraw_all replaces the range from relayout with the whole view.
    if (tb->redraw_all) {
        from = tb->top_line;
        to = tb->top_line + tb->height;
        tb->redraw_all = 0;
    }
    // A window without cells lays its text out but shows nothing.
    if (tb->width <= 0 || tb->height <= 0) return;
    draw_rows(tb, from, to);
    installed_graphics->draw_queued_images();
    show_pager_status(tb);
}
