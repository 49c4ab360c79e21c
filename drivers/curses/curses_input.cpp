// Keys and clicks: reading the terminal, the one key read ahead, and the
// click poll over the mouse access.
#include <curses.h>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "drivers/curses/curses_key_reader.h"
#include "drivers/curses/curses_state.h"
#include "drivers/curses/mouse_access.h"
#include "glk/core/event.h"



namespace {

curses_driver_state &d = curses_driver;

enum class input { none, key, other };

// One KEY_MOUSE can stand for several reports that arrived together; curses
// hands them out newest first, so they are fed back in arrival order.
void take_mouse_events() {
    std::vector<MEVENT> events;
    MEVENT event;
    while (events.size() < 64 && getmouse(&event) == OK) events.push_back(event);
    for (auto e = events.rbegin(); e != events.rend(); ++e) {
        if (e->bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) mouse_access_press(e->x, e->y);
        if (e->bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED)) mouse_access_release(e->x, e->y);
    }
}

bool input_readable() {
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

int32_t read_from_curses(void *, int32_t milliseconds) {
    wtimeout(stdscr, milliseconds < 0 ? -1 : milliseconds);
    int value = wgetch(stdscr);
    return value == ERR ? raw_none : int32_t(value);
}

const raw_source kCursesInput = {read_from_curses, nullptr};

// The first value of the next input, waiting up to `milliseconds` (forever
// when negative); raw_none when nothing came.  The end of the input asks
// the library to run its interrupt path.
int32_t read_first(int32_t milliseconds) {
    errno = 0;
    int32_t value = key_reader_raw(d.reader, kCursesInput, milliseconds);
    if (value == raw_none && errno != EINTR && milliseconds >= 0 && input_readable()) {
        // Nothing came although the input is readable: look once more before
        // taking it for the end of the input.
        errno = 0;
        value = key_reader_raw(d.reader, kCursesInput, 0);
        if (value == raw_none && errno != EINTR && input_readable()) event_interrupt_request();
    }
    // A wait without a time limit ends only with input, a signal, or the end
    // of the input (the terminal is gone).
    if (value == raw_none && milliseconds < 0 && errno != EINTR) event_interrupt_request();
    return value;
}

// Reads one input, waiting up to `milliseconds` (forever when negative).  A
// key is kept as the waiting key; mouse reports go to the mouse access; a
// resize repaints the terminal.  Input that makes no key (a dropped
// sequence) counts as other input.
input read_input(int32_t milliseconds) {
    curses_place_cursor();
    int32_t value = read_first(milliseconds);
    if (value == raw_none) return input::none;
    if (value == KEY_MOUSE) {
        take_mouse_events();
        return input::other;
    }
    if (value == KEY_RESIZE) {
        d.full_repaint = true;
        if (d.active) {
            clearok(curscr, TRUE);
            wrefresh(stdscr);
        }
        return input::other;
    }
    library_key_code key = key_reader_complete(d.reader, value, d.utf8, kCursesInput, d.named_keys);
    if (key == library_key_none) return input::other;
    d.waiting_key = key;
    d.key_waiting = true;
    return input::key;
}

// Reads whatever input is already there, up to one key.
void read_pending_input() {
    while (!d.key_waiting)
        if (read_input(0) == input::none) return;
}

// Looks for a completed click while the pointer shows; true while one waits.
bool click_waits() {
    if (!d.pointer_shown) return false;
    if (d.click_pending) return true;
    read_pending_input();
    int32_t column = 0, row = 0;
    d.click_pending = mousedrv_click(&column, &row) != 0;
    if (!d.click_pending) return false;
    // Pointer coordinates span 640 x 200 whatever the screen size; the cell
    // is the one the terminal reported.
    d.click.x = d.columns > 0 ? column * 640 / d.columns : 0;
    d.click.y = d.rows > 0 ? row * 200 / d.rows : 0;
    d.click.column = column;
    d.click.row = row;
    d.click_reported = false;
    return true;
}

}  // namespace

void curses_mouse_pointer_show() {
    if (d.pointer_shown) return;
    d.pointer_shown = true;
    mousedrv_show();
}

void curses_mouse_pointer_hide() {
    if (!d.pointer_shown) return;
    d.pointer_shown = false;
    mousedrv_hide();
}

int32_t curses_mouse_available() { return d.have_mouse ? 1 : 0; }

int32_t curses_mouse_click_poll(click_record *click) {
    if (!d.click_reported && !click_waits()) return 0;
    d.click_reported = false;
    *click = d.click;
    return 1;
}

int32_t curses_key_available() {
    if (!d.active) return 0;
    read_pending_input();
    if (click_waits()) return 1;
    return d.key_waiting ? 1 : 0;
}

int32_t curses_key_wait(int32_t milliseconds) {
    if (curses_key_available()) return 1;
    if (milliseconds < 0) {
        while (!curses_key_available())
            if (read_input(-1) == input::none && event_interrupt_pending()) return 0;
        return 1;
    }
    read_input(milliseconds);
    return curses_key_available();
}

library_key_code curses_key_get() {
    d.click_reported = false;
    if (click_waits()) {
        d.click_pending = false;
        d.click_reported = true;
        return library_key_mouse_click;
    }
    while (!d.key_waiting)
        if (read_input(-1) == input::none && event_interrupt_pending()) return 0;
    d.key_waiting = false;
    return d.waiting_key;
}
