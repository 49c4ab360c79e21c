// Taking the display and giving it back: start-up with its messages and
// exit statuses, the window's title, suspend and resume around the shell
// escape with the sound that runs on the same system, and the ways out (the
// signals both programs take alike, and the window's close button).
#include <X11/Xlib.h>
#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "drivers/allegro/allegro_driver.h"
#include "drivers/allegro/allegro_modes.h"
#include "drivers/allegro/allegro_state.h"
#include "drivers/allegro/font_convert.h"
#include "drivers/allegro/font_datafile.h"
#include "drivers/allegro/key_presses.h"
#include "drivers/allegro/sound_channels.h"
#include "glk/core/echo_visible.h"
#include "glk/core/ending_signals.h"
#include "glk/core/settings.h"

int allegro_start_system = SYSTEM_AUTODETECT;

namespace {

allegro_driver_state &d = allegro_driver;

[[noreturn]] void fail_font() {
    std::printf("[glk]: Cannot load font file.\n");
    std::exit(1);
}

[[noreturn]] void fail_graphics_mode() {
    std::printf("[glk]: Could not set the graphics mode as requested (Resolution set\n");
    std::printf("       %dx%d). Try a different resolution.\n", int(d.screen_width), int(d.screen_height));
    std::exit(1);
}

[[noreturn]] void fail_video_buffer(surface_size size) {
    std::printf("[glk]: Could not create a video buffer in memory. (Resolution set");
    std::printf(" %dx%d).\nDisable double-buffering or try a smaller virtual resolution.\n", int(size.width),
                int(size.height));
    std::exit(1);
}

// The program's own connection to the X server, held from before Allegro
// connects until its window is open.  An X server that loses its last
// client resets itself, and a connection that arrives during the reset is
// dropped: on a server with no other client (a virtual one, with no window
// manager) closing this probe at once made Allegro's own connection fail
// about one start in thirty.  Held open, the server always has a client.
Display *sHeldDisplay = nullptr;

[[noreturn]] void fail_display(const char *name) {
    if (name && *name)
        std::printf("[glk]: Cannot open the display \"%s\" named by DISPLAY.\n", name);
    else
        std::printf("[glk]: Cannot open a display: DISPLAY is not set.\n");
    std::exit(1);
}

// Without an X display the library would fail later and blame the
// resolution: the display is taken first, and named when it is not there.
// A server that is resetting (its last client left a moment ago, as when
// the shell escape closed the window) drops a connection as it opens, so a
// refusal is tried twice more before it counts.
void hold_display() {
    if (allegro_start_system != SYSTEM_AUTODETECT || sHeldDisplay) return;
    const char *name = std::getenv("DISPLAY");
    // Allegro uses Xlib from two threads; that must be said before any
    // other Xlib call.
    XInitThreads();
    for (int attempt = 0; attempt < 3 && name && *name; attempt++) {
        sHeldDisplay = XOpenDisplay(name);
        if (sHeldDisplay) return;
        struct timespec pause = {0, 100 * 1000000L};
        nanosleep(&pause, nullptr);
    }
    fail_display(name);
}

// Once Allegro's window is open, its connection keeps the server from
// resetting.
void release_display() {
    if (sHeldDisplay) XCloseDisplay(sHeldDisplay);
    sHeldDisplay = nullptr;
}

// Closes the window, for the failures that come after it opened.
void return_to_text_mode() { set_gfx_mode(GFX_TEXT, 80, 25, 80, 25); }

// A window of the screen's size, else whatever mode the system offers.
bool set_graphics_mode() {
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, d.screen_width, d.screen_height, 0, 0) == 0) return true;
    return set_gfx_mode(GFX_AUTODETECT, d.screen_width, d.screen_height, 0, 0) == 0;
}

pthread_t sProgramThread;

// A program that has not rested in a wait for this long is running its
// story (a long computation, a print loop) and will not come to the
// interrupt request by itself.
constexpr int64_t kBusyAfterMilliseconds = 1000;

// Allegro's own thread calls this.  The run ends as one termination ends
// it: a program waiting for input takes the request through its interrupt
// path at once, and one that does not come to a wait within a second is
// ended then.  One already seen busy for a while gets the late signal at
// once, which ends it at its next safe point, a save under way finished
// first: the player pressed once, and must not lose the save to it.
void close_button_pressed() {
    bool busy = allegro_monotonic_ms() - allegro_last_rest_ms() > kBusyAfterMilliseconds;
    if (busy) ending_signals_send_late(sProgramThread, SIGTERM);
    else pthread_kill(sProgramThread, SIGTERM);
}

// Allegro takes some of the signals for itself when it starts (its
// handler for termination ends the run with an abort), so the signals are
// held from before its start and these follow every start; a signal sent
// meanwhile then ends the run as one sent a moment later does.  Closing
// the window frees the display, so there is none to give back from a
// handler.
void install_ways_out() {
    sProgramThread = pthread_self();
    ending_signals_install(nullptr);
    set_close_button_callback(close_button_pressed);
    ending_signals_release();
}

// Named before the window opens, so that it never shows the library's
// default title.
void name_the_window() { set_window_title(d.title.c_str()); }

// The sound runs on the same Allegro system: it goes down before the
// system does, and starts again once the system is back.
void before_system_down() { sound_suspend(); }

void after_system_up() { sound_resume(); }

// Starts Allegro with 8-bit text, so that bytes 128-255 reach the font as
// the story's Latin-1 characters.  The signals stay held until
// install_ways_out.
bool start_library() {
    ending_signals_hold();
    set_uformat(U_ASCII);
    return install_allegro(allegro_start_system, &errno, std::atexit) == 0;
}

// -fl: the count text of the font datafile, then the end of the run.  No
// window is needed for it.  The text comes from a file: its control
// characters are shown, not sent to the terminal, its line breaks kept.
// A datafile made from a C string ends the text with its terminator, which
// is no part of the list.
[[noreturn]] void list_fonts() {
    std::string text;
    if (!font_datafile_count_text(&text)) fail_font();
    if (!text.empty() && text.back() == '\0') text.pop_back();
    for (char c : text) {
        if (c == '\n') std::putchar('\n');
        else echo_visible(static_cast<unsigned char>(c));
    }
    std::exit(1);
}

FONT *datafile_font(int32_t number, int32_t width, int32_t height) {
    FONT *chosen = font_datafile_choose(font_datafile_load(), number);
    if (!chosen) {
        return_to_text_mode();
        fail_font();
    }
    return font_prepare(chosen, library_settings.cpl, width, height);
}

}  // namespace

std::string allegro_window_title(const char *story_path) {
    std::string title = "vell";
    if (!story_path || !*story_path) return title;
    std::string name = story_path;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.empty()) return title;
    // A control character would reach the window manager as it is.
    for (char &c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return title + " - " + name;
}

void allegro_screen_start(const char *story_path) {
    const library_settings_record &options = library_settings;
    surface_size mode = resolution_size(options.res);
    d.screen_width = mode.width;
    d.screen_height = mode.height;
    if (options.fl) list_fonts();
    hold_display();
    if (!start_library()) fail_display(std::getenv("DISPLAY"));
    d.title = allegro_window_title(story_path);
    name_the_window();
    install_keyboard();
    key_presses_install();
    d.mouse_found = install_mouse() > 0;
    d.double_buffer = options.db != 0;
    surface_size requested = {options.vresx, options.vresy};
    if (!d.double_buffer && (requested.width != 0 || requested.height != 0)) {
        std::printf("[glk]: Virtual resolutions ignored since double-buffering is disabled\n");
        requested = {0, 0};
    }
    if (!set_graphics_mode()) fail_graphics_mode();
    release_display();
    install_timer();
    install_ways_out();

    surface_size surface = mode;
    if (d.double_buffer && !virtual_size_choose(requested, mode, &surface)) {
        return_to_text_mode();
        fail_video_buffer(virtual_size_requested(requested, mode));
    }
    FONT *text_font = font;
    if (options.font != 0) text_font = datafile_font(options.font, surface.width, surface.height);
    font = text_font;

    d.back_buffer = nullptr;
    if (d.double_buffer) {
        d.back_buffer = create_bitmap(surface.width, surface.height);
        if (!d.back_buffer) {
            return_to_text_mode();
            fail_video_buffer(surface);
        }
    }
    allegro_surface_attach(d.double_buffer ? d.back_buffer : screen, text_font, surface.width, surface.height);
    if (d.columns < 1 || d.rows < 1) {   // a datafile font larger than the surface
        return_to_text_mode();
        fail_font();
    }
    d.dvorak = options.dvorak != 0;
    d.attribute = 0;
    d.colors = text_colors{palette_pixel(options.fg), palette_pixel(0), 0};
    d.clear_color = palette_pixel(options.bg);
    d.pointer_shown = d.click_waiting = d.click_reported = d.button_down = false;
    d.started = true;
    allegro_screen_clear();
}

// Allegro's own exit handler, registered at start, closes the window.
void allegro_screen_end() {}

// Closes the window before a fatal message is printed.
void allegro_restore_for_exit() {
    if (!d.started) return;
    d.started = false;
    before_system_down();
    allegro_exit();
}

void allegro_screen_suspend() {
    if (!d.started) return;
    before_system_down();
    allegro_exit();
    // Allegro puts back the actions it found as bare functions, without
    // the details our handlers take: ours go back as they were, so that a
    // signal during the shell waits for it as it would anywhere else.
    ending_signals_install(nullptr);
    d.started = false;
}

void allegro_screen_resume() {
    if (d.started || !d.font) return;
    hold_display();
    if (!start_library()) fail_display(std::getenv("DISPLAY"));
    name_the_window();
    install_keyboard();
    key_presses_install();
    if (!set_graphics_mode()) fail_graphics_mode();
    release_display();
    install_timer();
    d.mouse_found = install_mouse() > 0;
    install_ways_out();
    font = d.font;
    if (!d.double_buffer) allegro_surface.target = screen;
    // The new window starts black: the next full clear must happen.
    d.last_cleared = -1;
    d.started = true;
    if (d.pointer_shown) allegro_input.pointer_visible(true);
    after_system_up();
}
