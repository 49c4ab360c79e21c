// Taking the terminal and giving it back: start, end, suspend and resume,
// and the paths that must restore it on the way out (the fatal-error path,
// and a fault, through the handler the two programs share; every other
// signal ends the run through the library's exit steps).  While the
// display is active, text written to the standard output is kept and
// printed once the terminal is back.
#include <curses.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <unistd.h>

#include "drivers/curses/curses_state.h"
#include "drivers/curses/mouse_access.h"
#include "glk/core/ending_signals.h"
#include "glk/core/settings.h"
#include "glk/core/write_all.h"

namespace {

curses_driver_state &d = curses_driver;

int sTerminalFd = -1;        // the real standard output
std::FILE *sTerminalFile = nullptr;   // what curses writes to
int sKeptOutputFd = -1;      // standard output while the display is active
SCREEN *sScreen = nullptr;
volatile sig_atomic_t sTerminalTaken = 0;

int make_kept_output_file() {
    int fd = memfd_create("vell-standard-output", MFD_CLOEXEC);
    if (fd >= 0) return fd;
    char name[] = "/tmp/vell-output-XXXXXX";
    fd = mkstemp(name);
    if (fd >= 0) unlink(name);
    return fd;
}

void keep_standard_output() {
    std::fflush(stdout);
    sKeptOutputFd = make_kept_output_file();
    if (sKeptOutputFd < 0) return;
    dup2(sKeptOutputFd, STDOUT_FILENO);
    // Line by line, so that a signal, which cannot flush stdio, loses no
    // complete line.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

// Async-signal-safe apart from the stdio flush, which a signal handler skips.
void release_standard_output(bool flush) {
    if (sKeptOutputFd < 0) return;
    if (flush) std::fflush(stdout);
    dup2(sTerminalFd, STDOUT_FILENO);
    char buffer[4096];
    lseek(sKeptOutputFd, 0, SEEK_SET);
    for (;;) {
        ssize_t n = read(sKeptOutputFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        write_all(STDOUT_FILENO, buffer, size_t(n));
    }
    close(sKeptOutputFd);
    sKeptOutputFd = -1;
}

void give_terminal_back(bool flush) {
    if (!sTerminalTaken) return;
    sTerminalTaken = 0;
    endwin();
    if (sTerminalFile) std::fflush(sTerminalFile);
    release_standard_output(flush);
}

// From inside the handler of a fault, which cannot wait for a safe point:
// the standard output is not flushed (the faulting code may be inside it),
// and the kept output is written with plain writes.  Every other ending
// gives the terminal back through screen_end.
void give_terminal_back_from_signal() { give_terminal_back(false); }

void define_colours() {
    d.caps = curses_color_caps{};
    if (!has_colors()) return;
    start_color();
    d.caps.colors = COLORS;
    d.caps.pairs = COLOR_PAIRS;
    for (const curses_pair_definition &p : curses_pair_table(d.caps))
        init_pair(p.pair, p.foreground, p.background);
    if (curses_grey_on_grey_uses_pair_0(d.caps))
        assume_default_colors(curses_color_of_pc(7), curses_color_of_pc(7));
}

void set_input_modes() {
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    set_escdelay(25);
}

// Fills every cell with default_blank and shows it.
void blank_and_show() {
    curses_screen_clear();
    curses_screen_refresh();
}

}  // namespace

// The terminal keeps its own title: the story is not named.
void curses_screen_start(const char *) {
    if (d.active) return;
    std::setlocale(LC_CTYPE, "");
    d.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (sTerminalFd < 0) sTerminalFd = dup(STDOUT_FILENO);
    if (!sTerminalFile) sTerminalFile = fdopen(dup(sTerminalFd), "w");
    ending_signals_install(give_terminal_back_from_signal);
    keep_standard_output();
    sScreen = newterm(nullptr, sTerminalFile, stdin);
    if (!sScreen) {
        release_standard_output(true);
        std::fprintf(stderr, "*** fatal error: cannot start the terminal display ***\n");
        std::exit(1);
    }
    set_term(sScreen);
    sTerminalTaken = 1;
    d.active = true;
    set_input_modes();
    define_colours();
    d.rows = getmaxy(stdscr);
    d.columns = getmaxx(stdscr);
    d.row = d.column = 0;
    d.attribute = 0;
    d.default_blank = attribute_from_colors(library_settings.fg, library_settings.bg) | ' ';
    d.named_keys = curses_resolve_named_keys();
    d.have_mouse = mousedrv_reset() != 0;
    d.pointer_shown = d.click_pending = d.click_reported = false;
    blank_and_show();
}

void curses_screen_end() {
    if (!d.active) return;
    curses_mouse_pointer_hide();
    blank_and_show();
    d.active = false;
    give_terminal_back(true);
}

void curses_screen_suspend() {
    if (!d.active) return;
    d.saved_background = d.default_blank;
    d.default_blank = attribute_from_colors(7, 0) | ' ';
    blank_and_show();
    give_terminal_back(true);
}

// The way out of the process: the terminal back at once, kept output shown.
void curses_restore_for_exit() {
    if (!d.active) return;
    d.active = false;
    give_terminal_back(true);
}

void curses_screen_resume() {
    if (!d.active || sTerminalTaken) return;
    keep_standard_output();
    sTerminalTaken = 1;
    d.default_blank = d.saved_background;
    d.full_repaint = true;
    blank_and_show();
}

// The terminal's mouse reporting stands in for the mouse driver.
bool mouse_reporting_detect() {
    bool found = mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED, nullptr) != 0 && has_mouse();
    mousemask(0, nullptr);
    return found;
}

void mouse_reporting_set(bool on) {
    mouseinterval(0);
    mousemask(on ? BUTTON1_PRESSED | BUTTON1_RELEASED : 0, nullptr);
}
