// A small program on the real curses driver for the end-to-end tests: it
// draws a known scene, then reads keys and reports each one on the screen.
//   q  ends the display normally      c  writes a screen capture
//   m  shows the mouse pointer        s  suspends and resumes the display
//   w  waits 200 ms for input          W  waits up to 10 s for input
//   b  stays busy for 10 s, reading nothing (as a story computes: when a
//      signal asks for the end, its next step runs the library's end)
//   f  ends through the fatal-error path
// Hang-up, termination and the end of input end the demo the way the
// library's interrupt path ends a run: display ended, status 0.
// The first argument, when given, names a file that receives the pid.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <vector>
#include <unistd.h>

#include "drivers/curses/curses_driver.h"
#include "glk/core/event.h"
#include "glk/core/exit.h"
#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"
#include "vm/fatal.h"

namespace {

using clock_type = std::chrono::steady_clock;

void draw_scene() {
    screen_clear();
    screen_move(0, 0);
    screen_attr_set(attribute_from_colors(15, 1));
    screen_put_string("vell screen demo");
    screen_move(1, 0);
    screen_attr_set(attribute_from_colors(12, 0));
    screen_put_string("RED");
    screen_attr_set(attribute_from_colors(14, 1) | attribute_reverse);
    screen_put_string("REV");
    screen_attr_set(0);
    screen_move(2, 0);
    screen_put_string("[\x0F\x14\x15]");    // sun, pilcrow, section sign
    screen_move(3, 0);
    screen_put_string("[\x99\x8A\xA2]");    // PC codes for O-umlaut, e-grave, o-acute
    screen_move(4, 0);
    screen_attr_set(attribute_from_colors(7, 7));
    screen_put_string("GG");
    screen_attr_set(attribute_from_colors(0, 7));
    screen_put_string("KG");
    screen_attr_set(0);
    screen_move(5, 0);
    screen_put_string("[\x07]");            // a control byte shows in caret form
    screen_move(6, 75);
    screen_put_string("0123456789");         // wraps to the next row
    screen_move(24, 78);
    screen_put_string("xyz");                // z is dropped at the bottom-right
    screen_move(99, 99);                     // refused: the position stays
    screen_put_string("\n\n!");              // clears to the edge, then nothing
    screen_move(15, 0);
    std::string long_text(600, 'p');
    screen_printf("%s", long_text.c_str());  // cut at 512 characters
    screen_move(8, 0);
    screen_printf("size %dx%d", screen_columns(), screen_rows());
}

std::vector<std::string> sHistory;   // the last keys, for row 13

void remember(const std::string &key) {
    sHistory.push_back(key);
    if (sHistory.size() > 8) sHistory.erase(sHistory.begin());
}

std::string history_line() {
    static int count = 0;
    std::string line = std::to_string(++count) + " keys:";
    for (const std::string &k : sHistory) line += " " + k;
    return line;
}

void end_display() {
    screen_background(attribute_from_colors(7, 0) | ' ');
    screen_end();
}

// The end a signal asks for stops the busy loop as it would stop a story's
// instructions.
volatile sig_atomic_t sEndAsked = 0;
void end_asked() { sEndAsked = 1; }

void stay_busy() {
    bool told = false;
    for (int i = 0; i < 100; i++) {
        if (sEndAsked) library_signal_exit();
        if (event_interrupt_pending() && !told) {
            screen_move(12, 0);
            screen_clear_to_eol();
            screen_put_string("interrupt pending");
            screen_refresh();
            told = true;
        }
        usleep(100000);
    }
}

void report(const std::string &line) {
    screen_move(12, 0);
    screen_clear_to_eol();
    screen_put_string(line.c_str());
    screen_move(13, 0);
    screen_clear_to_eol();
    screen_put_string(history_line().c_str());
    screen_move(12, 0);
    screen_refresh();
}

// Waits for the next key or click; `waited_ms` is the time from the input
// arriving to the driver answering (-1 when that could not be seen).  0 when
// the wait was interrupted.
library_key_code next_key(long *waited_ms) {
    for (;;) {
        if (event_interrupt_pending()) return 0;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 100) > 0) {
            clock_type::time_point start = clock_type::now();
            if (!key_wait(-1)) continue;
            *waited_ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - start).count());
            return key_get();
        }
        if (key_available()) {
            *waited_ms = -1;
            return key_get();
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1) {
        std::FILE *f = std::fopen(argv[1], "w");
        if (f) {
            std::fprintf(f, "%d\n", int(getpid()));
            std::fclose(f);
        }
    }
    screen_driver_install(&curses_screen_driver);
    setFatalDisplayRestoreHook(screen_restore_for_exit);
    screen_start(nullptr);
    event_end_hook_set(end_asked);
    std::printf("text written while the display was active\n");
    draw_scene();
    report("ready");
    for (;;) {
        long waited = 0;
        library_key_code key = next_key(&waited);
        if (event_interrupt_pending()) {
            end_display();
            std::printf("demo interrupted\n");
            return 0;
        }
        char line[80];
        click_record click{};
        if (key == library_key_mouse_click && mouse_click_poll(&click)) {
            std::snprintf(line, sizeof line, "click %d %d", click.column, click.row);
            remember("click");
        } else {
            std::snprintf(line, sizeof line, "key %d waited %ld ms", key, waited);
            remember(std::to_string(key));
        }
        report(line);
        if (key == 'q') break;
        if (key == 'c') {
            screen_capture();
            report("captured");
        }
        if (key == 'm') {
            mouse_pointer_show();
            report("pointer shown");
        }
        if (key == 'w' || key == 'W') {
            // Sleeps for input without taking it.
            int32_t result = key_wait(key == 'w' ? 200 : 10000);
            report("wait result " + std::to_string(result));
        }
        if (key == 'b') {
            report("busy");
            stay_busy();
        }
        if (key == 'f') reportFatalError("demo failure");
        if (key == 's') {
            screen_suspend();
            std::system("echo in-the-shell");
            screen_resume();
            draw_scene();
            report("resumed");
        }
    }
    end_display();
    std::printf("demo ended\n");
    return 0;
}
