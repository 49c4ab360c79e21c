/*
 * Runs a fake screen driver for tests out of one shared state record. Each driver operation
 * appends a call string to the log and then updates the cell grid, drawing position, attributes,
 * cursor flags or scripted input. All drawing goes through draw_one, which records bad drawing as
 * violations and carries on. Only key_get with nothing scripted ends the process. A click is taken
 * from its queue only while the pointer is shown: key_get reports it as a mouse-click key, and
 * mouse_click_poll then hands over its record. The driver record is built at compile time and
 * installed both at static initialisation and by every fake_screen_reset.
 */
#include "tests/support/fake_screen.h"

#include "glk/core/screen_driver_nothing.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Every cell starts as a blank with attribute 0, so the default 80 by 25 gives 2000 such cells,
// stored row by row.
fake_screen_state blank_state(int32_t columns, int32_t rows) {
    fake_screen_state s;
    s.columns = columns;
    s.rows = rows;
    s.cells.assign(size_t(columns) * size_t(rows), fake_cell{});
    return s;
}

fake_screen_state sState = blank_state(80, 25);

void log_call(const std::string &call) { sState.calls.push_back(call); }

void violation(const std::string &what) { sState.violations.push_back(what); }

bool inside(int32_t row, int32_t column) {
    return row >= 0 && row < sState.rows && column >= 0 && column < sState.columns;
}

fake_cell &cell_at(int32_t row, int32_t column) {
    return sState.cells[size_t(row) * size_t(sState.columns) + size_t(column)];
}

// An attribute of 0 stands for the background, so with attribute 0 and background 0x10 a drawn
// cell gets 0x10.
text_attribute drawing_attribute() {
    return sState.attribute ? sState.attribute : sState.background;
}

// The CP437 glyphs that the Latin-1 display map sends below 32 (sun,
// pilcrow, section sign) are characters, not controls.
bool is_control(unsigned char ch) {
    if (ch == 0x0F || ch == 0x14 || ch == 0x15) return false;
    return ch < 32 || ch == 127;
}

// A newline moves down a row without resetting the column, and a carriage return only resets the
// column. Neither checks bounds, so the next drawn character records the violation. A refused
// character does not advance the column, so the rest of an overlong string is refused at the same
// place.
void draw_one(unsigned char ch) {
    if (ch == '\n') {
        sState.row++;
        return;
    }
    if (ch == '\r') {
        sState.column = 0;
        return;
    }
    if (is_control(ch)) {
        char text[48];
        std::snprintf(text, sizeof text, "control byte %d drawn at %d,%d", ch, sState.row,
                      sState.column);
        violation(text);
        return;
    }
    if (!inside(sState.row, sState.column)) {
        char text[64];
        std::snprintf(text, sizeof text, "drawing outside the screen at %d,%d", sState.row,
                      sState.column);
        violation(text);
        return;
    }
    fake_cell &c = cell_at(sState.row, sState.column);
    c.ch = ch;
    c.attribute = drawing_attribute();
    sState.column++;
}

// Does no bounds check, so callers keep row and range inside the grid. Cells take the background,
// not the drawing attribute.
void blank_cells(int32_t row, int32_t from, int32_t to) {
    for (int32_t c = from; c < to; c++) cell_at(row, c) = fake_cell{' ', sState.background};
}

// While a click waits, this answers true without taking another. With the pointer hidden, queued
// clicks stay queued. Taking a new click clears click_reported, so an earlier report cannot be
// polled again.
bool take_click() {
    if (!sState.pointer_shown) return false;
    if (sState.click_waiting) return true;
    if (sState.clicks.empty()) return false;
    sState.click = sState.clicks.front();
    sState.clicks.pop_front();
    sState.click_waiting = true;
    sState.click_reported = false;
    return true;
}

}  // namespace

fake_screen_state &fake_screen() { return sState; }

void fake_screen_reset(int32_t columns, int32_t rows) {
    screen_driver_install(&fake_screen_driver);
    sState = blank_state(columns, rows);
}

void fake_screen_push_key(library_key_code key) { sState.keys.push_back(key); }

void fake_screen_push_click(int32_t column, int32_t row) {
    sState.clicks.push_back(click_record{column, row, column, row});
}

const fake_cell &fake_screen_cell(int32_t row, int32_t column) { return cell_at(row, column); }

std::string fake_screen_row_text(int32_t row) {
    std::string text;
    for (int32_t c = 0; c < sState.columns; c++) text += char(cell_at(row, c).ch);
    return text;
}

bool fake_screen_called(const std::string &prefix) {
    for (const std::string &call : sState.calls)
        if (call.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

static int32_t fake_display_kind() { return sState.kind; }

static void fake_start(const char *) {
    log_call("screen_start");
    sState.started = true;
}

static void fake_end() {
    log_call("screen_end");
    sState.started = false;
}

static void fake_suspend() {
    log_call("screen_suspend");
    sState.suspended = true;
}

static void fake_resume() {
    log_call("screen_resume");
    sState.suspended = false;
}

static int32_t fake_columns() { return sState.columns; }
static int32_t fake_rows() { return sState.rows; }

static void fake_pointer_show() {
    log_call("mouse_pointer_show");
    sState.pointer_shown = true;
}

static void fake_pointer_hide() {
    log_call("mouse_pointer_hide");
    sState.pointer_shown = false;
}

static int32_t fake_mouse_available() { return sState.mouse_present; }
// After key_get has reported a click, the first poll gives it and the next gives nothing. A click
// polled before any key_get stays waiting, so key_get still reports it afterwards.
static int32_t fake_click_poll(click_record *click) {
    if (!sState.click_reported && !take_click()) return 0;
    sState.click_reported = false;
    *click = sState.click;
    return 1;
}

static void fake_clear() {
    log_call("screen_clear");
    // Clearing also puts the drawing position back at 0,0.
    for (int32_t r = 0; r < sState.rows; r++) blank_cells(r, 0, sState.columns);
    sState.row = sState.column = 0;
}

static void fake_clear_to_eol() {
    log_call("screen_clear_to_eol");
    // With the position off the screen, nothing is cleared and no violation is recorded.
    if (inside(sState.row, sState.column)) blank_cells(sState.row, sState.column, sState.columns);
}

static void fake_refresh() {
    log_call("screen_refresh");
    sState.refreshes++;
}

static void fake_redraw_all() { log_call("screen_redraw_all"); }

static void fake_move(int32_t row, int32_t column) {
    log_call("screen_move " + std::to_string(row) + " " + std::to_string(column));
    // The cursor is unhidden even when the move is refused.
    sState.cursor_hidden = false;
    if (!inside(row, column)) {
        violation("move outside the screen to " + std::to_string(row) + "," + std::to_string(column));
        return;
    }
    sState.row = row;
    sState.column = column;
}

static void fake_capture() {
    log_call("screen_capture");
    sState.captures++;
}

static void fake_put_string(const char *text) {
    log_call(std::string("screen_put_string ") + text);
    for (const char *p = text; *p; p++) draw_one((unsigned char)*p);
}

static void fake_put_char(int32_t ch) {
    log_call("screen_put_char " + std::to_string(ch));
    draw_one((unsigned char)ch);
}

static void fake_attr_set(text_attribute a) {
    log_call("screen_attr_set " + std::to_string(a));
    sState.attribute = a;
}

static void fake_attr_on(text_attribute flags) {
    log_call("screen_attr_on " + std::to_string(flags));
    // ORs the flags onto the current drawing attribute, using the background when that is 0. For
    // example, background 0x07, attribute 0 and flags 0x70 give 0x77.
    sState.attribute = (sState.attribute ? sState.attribute : sState.background) | flags;
}

static text_attribute fake_background(text_attribute a) {
    log_call("screen_background " + std::to_string(a));
    sState.background = a;
    return a;
}

static void fake_draw_cursor() {
    log_call("screen_draw_cursor");
    // Each call flips cursor_shown, except after screen_hide_cursor until the next move.
    if (!sState.cursor_hidden) sState.cursor_shown = !sState.cursor_shown;
}

static void fake_hide_cursor() {
    log_call("screen_hide_cursor");
    sState.cursor_hidden = true;
}

// Asking can take a click from the queue, which makes it wait for key_get.
static int32_t fake_key_available() { return take_click() || !sState.keys.empty(); }

static int32_t fake_key_wait(int32_t milliseconds) {
    log_call("key_wait " + std::to_string(milliseconds));
    // The hook runs before availability is checked, so a test can push keys or clicks here and
    // have them seen by this same wait.
    if (sState.on_key_wait) sState.on_key_wait(milliseconds);
    return fake_key_available();
}

static library_key_code fake_key_get() {
    log_call("key_get");
    if (sState.on_key_get) sState.on_key_get();
    // Clearing this first drops a click that was reported but never polled. A waiting click is
    // answered before any scripted key.
    sState.click_reported = false;
    if (take_click()) {
        sState.click_waiting = false;
        sState.click_reported = true;
        return library_key_mouse_click;
    }
    if (sState.keys.empty()) {
        // A real driver would wait for ever: end the test with a clear reason.
        std::fprintf(stderr, "fake screen: key_get with no key scripted\n");
        std::abort();
    }
    library_key_code key = sState.keys.front();
    sState.keys.pop_front();
    return key;
}

static void fake_restore_for_exit() { log_call("screen_restore_for_exit"); }

// screen_printf's limit, as on the terminal.
constexpr int32_t kFakePrintfLimit = 512;

// Every operation the fake watches; any other does nothing.  Made at
// compile time, so that tests may copy it while the program starts.
constexpr screen_driver fake_record() {
    // Operations not set below keep the doing-nothing versions given this printf limit.
    screen_driver driver = screen_driver_doing_nothing(kFakePrintfLimit);
    driver.display_kind = fake_display_kind;
    driver.screen_start = fake_start;
    driver.screen_end = fake_end;
    driver.screen_suspend = fake_suspend;
    driver.screen_resume = fake_resume;
    driver.restore_for_exit = fake_restore_for_exit;
    driver.screen_columns = fake_columns;
    driver.screen_rows = fake_rows;
    driver.mouse_pointer_show = fake_pointer_show;
    driver.mouse_pointer_hide = fake_pointer_hide;
    driver.mouse_available = fake_mouse_available;
    driver.mouse_click_poll = fake_click_poll;
    driver.screen_clear = fake_clear;
    driver.screen_clear_to_eol = fake_clear_to_eol;
    driver.screen_refresh = fake_refresh;
    driver.screen_redraw_all = fake_redraw_all;
    driver.screen_move = fake_move;
    driver.screen_capture = fake_capture;
    driver.screen_put_string = fake_put_string;
    driver.screen_put_char = fake_put_char;
    driver.screen_attr_set = fake_attr_set;
    driver.screen_attr_on = fake_attr_on;
    driver.screen_background = fake_background;
    driver.screen_draw_cursor = fake_draw_cursor;
    driver.screen_hide_cursor = fake_hide_cursor;
    driver.key_available = fake_key_available;
    driver.key_wait = fake_key_wait;
    driver.key_get = fake_key_get;
    return driver;
}

// Constant initialisation makes the record complete before any dynamic initialiser runs, including
// the install below and copies made by tests.
constinit const screen_driver fake_screen_driver = fake_record();

// Installing here lets tests use the fake without calling fake_screen_reset first.
[[maybe_unused]] static const bool sInstalledAtStart = (screen_driver_install(&fake_screen_driver), true);
