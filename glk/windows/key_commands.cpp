// Key commands: the shell escape, setup, screen capture, reveal codes,
// executing a command by name and entering a key by its code.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "glk/core/event.h"
#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/windows/editor.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/kinds.h"

namespace {

constexpr int32_t kCommandNameSize = 64;
constexpr int32_t kKeycodeSize = 4;

// COMSPEC wins, then SHELL, then /bin/sh; a variable set to the empty string counts as unset.
const char *shell_path() {
    const char *path = std::getenv("COMSPEC");
    if (!path || !*path) path = std::getenv("SHELL");
    if (!path || !*path) path = "/bin/sh";
    return path;
}

void run_and_wait(const char *path) {
    pid_t child = fork();
    // The child runs the shell with only its path as argv[0]. If execv returns, _exit(127) ends
    // the child without running the parent's exit handlers.
    if (child == 0) {
        char *const argv[] = {const_cast<char *>(path), nullptr};
        execv(path, argv);
        _exit(127);
    }
    // When fork failed there is no child, so nothing is waited for and the caller resumes the
    // screen at once.
    if (child < 0) return;
    // A signal does not end this wait; the program takes it when the shell
    // is left, as the player may still be at work in there.
    event_child_wait_begin();
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    event_child_wait_end();
}

// The three maps exec_command searches for this window.
void maps_for(const window_record *win, const key_map_entry *maps[3]) {
    const key_map_entry *global = key_maps[key_map_global_index];
    maps[0] = maps[1] = maps[2] = global;
    // All three slots start as the global map. A window with its own map puts that map second. The
    // third slot is its line map when a line request is pending, or else its char map for a char
    // request.
    if (!win || win->kind->own_map < 0) return;
    const window_kind &kind = *win->kind;
    maps[1] = key_maps[kind.own_map];
    if (win->line_request && kind.line_map >= 0) maps[2] = key_maps[kind.line_map];
    else if (win->char_request && kind.char_map >= 0) maps[2] = key_maps[kind.char_map];
}

}  // namespace

void shell(window_record *, int32_t) {
    const char *path = shell_path();
    // The screen stays suspended for the shell's whole run and is redrawn after it.
    screen_suspend();
    run_and_wait(path);
    screen_resume();
    refresh();
}

void setup(window_record *, int32_t) {
    const setup_screens *screens = installed_setup_screens;
    if (screens && screens->config_menu) screens->config_menu();
    refresh();
}

void screencap(window_record *, int32_t) {
    screen_capture();
    refresh();
}

void reveal_codes(window_record *, int32_t) { reveal_codes_mode = !reveal_codes_mode; }

void exec_command(window_record *win, int32_t) {
    const key_map_entry *maps[3];
    maps_for(win, maps);
    char name[kCommandNameSize];
    int32_t length = 0;
    // The typed name is matched by its length, so it needs no NUL. The first map in maps_for order
    // that holds an entry of that name runs it with this window.
    prompt_line("Execute Command: ", name, kCommandNameSize, &length);
    for (const key_map_entry *map : maps) {
        if (const key_map_entry *entry = key_map_find_name(map, name, length)) {
            entry->handler(win, entry->argument);
            return;
        }
    }
    message_notice("No matching command");
}

library_key_code prompt_keycode() {
    char typed[kKeycodeSize + 1];
    int32_t length = 0;
    prompt_line("Keycode: ", typed, kKeycodeSize, &length);
    // An empty entry gives a space. Otherwise at most kKeycodeSize characters are read in base 10,
    // so "65" gives 65 and "x" gives 0.
    if (length <= 0) return ' ';
    if (length > kKeycodeSize) length = kKeycodeSize;
    typed[length] = '\0';
    return library_key_code(std::strtol(typed, nullptr, 10));
}

void textbuf_arbitrary_key(window_record *win, int32_t) {
    textbuf_insert_key(win, prompt_keycode());
}

void textgrid_arbitrary_key(window_record *win, int32_t) {
    textgrid_insert_key(win, prompt_keycode());
}

void char_arbitrary_key(window_record *win, int32_t) { textbuf_accept_key(win, prompt_keycode()); }
