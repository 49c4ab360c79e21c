// Drawing: positions, attributes, characters, clears and captures.
#include <curses.h>

#include <cstdio>
#include <cstring>

#include "drivers/curses/curses_glyphs.h"
#include "drivers/curses/curses_state.h"
#include "drivers/curses/text_capture.h"
#include "glk/core/settings.h"

curses_driver_state curses_driver;

namespace {

curses_driver_state &d = curses_driver;

// Inside the screen read at start and inside the terminal as it is now (a
// terminal made smaller since then keeps its cells off the edge).
bool inside(int32_t row, int32_t column) {
    int32_t max_rows = getmaxy(stdscr), max_columns = getmaxx(stdscr);
    return row >= 0 && column >= 0 && row < d.rows && column < d.columns && row < max_rows &&
           column < max_columns;
}

void draw_cell(int32_t row, int32_t column, uint32_t character, text_attribute a) {
    if (!inside(row, column)) return;
    if (character > 127 && !d.utf8) character = '?';
    curses_look look = curses_look_of(a, d.default_blank, d.caps);
    wchar_t text[2] = {wchar_t(character), 0};
    cchar_t cell;
    setcchar(&cell, text, attr_t(look.flags), look.pair, nullptr);
    mvwadd_wch(stdscr, row, column, &cell);
}

text_attribute drawing_attribute() { return d.attribute ? d.attribute : d.default_blank; }

// Draws a visible character at the drawing position and advances: past the
// last column to the next row; a character in the bottom-right cell leaves
// the position there and ends the string.  Returns false when the rest of
// the string is to be dropped.
bool draw_visible(uint32_t character) {
    if (!inside(d.row, d.column)) return true;
    draw_cell(d.row, d.column, character, drawing_attribute());
    if (d.row == d.rows - 1 && d.column == d.columns - 1) return false;
    if (++d.column >= d.columns) {
        d.column = 0;
        d.row++;
    }
    return true;
}

void clear_row_from(int32_t row, int32_t column) {
    for (int32_t c = column; c < d.columns; c++) curses_draw_blank(row, c);
}

bool put_byte(uint8_t byte) {
    switch (byte) {
    case '\n':
        clear_row_from(d.row, d.column);
        d.row++;
        return true;
    case '\r':
        d.column = 0;
        return true;
    case '\t':
        do {
            if (!draw_visible(' ')) return false;
        } while (d.column % 8 != 0 && inside(d.row, d.column));
        return true;
    case '\b':
        if (d.column > 0) d.column--;
        return true;
    default:
        break;
    }
    uint32_t glyph = glyph_of_display_code(byte, library_settings.latin != 0);
    if (glyph != 0) return draw_visible(glyph);
    // Other control codes show in caret form; no control byte reaches the
    // terminal.
    return draw_visible('^') && draw_visible(byte == 127 ? '?' : byte + 64u);
}

std::vector<std::vector<uint32_t>> screen_text() {
    std::vector<std::vector<uint32_t>> rows(size_t(d.rows), std::vector<uint32_t>(size_t(d.columns), ' '));
    for (int32_t r = 0; r < d.rows; r++)
        for (int32_t c = 0; c < d.columns; c++) {
            if (!inside(r, c)) continue;
            cchar_t cell;
            wchar_t text[CCHARW_MAX + 1] = {};
            attr_t flags;
            short pair;
            if (mvwin_wch(stdscr, r, c, &cell) == ERR) continue;
            if (getcchar(&cell, text, &flags, &pair, nullptr) == ERR) continue;
            if (text[0] != 0) rows[size_t(r)][size_t(c)] = uint32_t(text[0]);
        }
    return rows;
}

}  // namespace

void curses_draw_blank(int32_t row, int32_t column) { draw_cell(row, column, ' ', d.default_blank); }

void curses_place_cursor() {
    int32_t row = d.row, column = d.column;
    int32_t max_rows = getmaxy(stdscr), max_columns = getmaxx(stdscr);
    if (row >= max_rows) row = max_rows - 1;
    if (column >= max_columns) column = max_columns - 1;
    if (row >= 0 && column >= 0) wmove(stdscr, row, column);
}


void curses_cells_to_pixels(int32_t *, int32_t *) {}
int32_t curses_screen_columns() { return d.columns; }
int32_t curses_screen_rows() { return d.rows; }

void curses_screen_clear() {
    for (int32_t r = 0; r < d.rows; r++) clear_row_from(r, 0);
    d.row = d.column = 0;
}

void curses_screen_clear_to_eol() {
    if (inside(d.row, d.column)) clear_row_from(d.row, d.column);
}

void curses_screen_refresh() {
    if (!d.active) return;
    if (d.full_repaint) {
        clearok(curscr, TRUE);
        d.full_repaint = false;
    }
    curses_place_cursor();
    wrefresh(stdscr);
}

void curses_screen_redraw_all() { d.full_repaint = true; }

void curses_screen_move(int32_t row, int32_t column) {
    if (!inside(row, column)) return;   // refused: the position stays
    d.row = row;
    d.column = column;
}

void curses_screen_put_string(const char *text) {
    for (const char *p = text; *p; p++)
        if (!put_byte(uint8_t(*p))) break;
}

void curses_screen_put_char(int32_t ch) { put_byte(uint8_t(ch)); }

void curses_screen_attr_set(text_attribute a) { d.attribute = a; }
void curses_screen_attr_on(text_attribute flags) { d.attribute |= flags; }

text_attribute curses_screen_background(text_attribute a) {
    d.default_blank = a;
    return a;
}

void curses_screen_draw_cursor() {}

void curses_screen_capture() {
    std::FILE *file = capture_file_create(&d.capture_counter);
    if (!file) return;
    capture_write_rows(file, screen_text());
    std::fclose(file);
}
