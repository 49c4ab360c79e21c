// vell-allegro run as a player would run it, on the X server of the test
// (xvfb-run): started in a directory of its own, found by its window title,
// typed at with xdotool, read back from the screen and from its own BMP
// captures.  Every wait has a generous limit and polls, so a loaded machine
// only makes a run slower.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/programs/allegro/x11_probe.h"

using namespace std::chrono_literals;

struct allegro_run {
    std::filesystem::path directory;  // the run's working directory
    pid_t pid = -1;
    int status = -1;                  // exit status once ended; -1 while running
    x11_probe::window_info window;

    allegro_run();
    ~allegro_run();   // ends the program if it still runs, removes the directory

    // Starts vell-allegro with `arguments`, without settings or font
    // variables of the caller, sound through ALSA's null device, and
    // `environment` ("NAME=value") added.  Its output goes to files.
    void start(const std::vector<std::string> &arguments, const std::vector<std::string> &environment = {});
    // Waits for the program's window; false when none came (or the program ended).
    bool wait_for_window(std::chrono::seconds limit = 60s);
    // Starts the program and waits for its window.
    bool start_window(const std::vector<std::string> &arguments, const std::vector<std::string> &environment = {});
    // Waits for the program to end; false on time-out.
    bool wait_for_exit(std::chrono::seconds limit = 60s);
    // What the program printed to its standard output.
    std::string output() const;
    // For failure messages: the exit status, and both outputs.
    std::string report() const;
    std::string file_text(const std::string &name) const;   // "" when missing

    // Keyboard focus to the window, then keys: `text` with `delay_ms`
    // between its keys (0: as fast as a tool can send them).
    void type(const std::string &text, int delay_ms = 30) const;
    void key(const std::string &name) const;           // an xdotool key name, e.g. "Return", "ctrl+u"
    void line(const std::string &text) const;          // text, then Return
    // Holds `modifier` ("alt", "ctrl", "shift") down while `key_name` is
    // pressed, until `done` says the program has acted on it, as a player's
    // hand does.  (key() sends a chord released at once.)
    bool held_key(const std::string &modifier, const std::string &key_name, const std::function<bool()> &done,
                  std::chrono::seconds limit = 60s) const;
    // held_key with Alt.
    bool alt_key(const std::string &key_name, const std::function<bool()> &done,
                 std::chrono::seconds limit = 60s) const;

    x11_probe::image screen() const;
    // Polls the screen until `test` holds; false on time-out.
    bool wait_for_screen(const std::function<bool(const x11_probe::image &)> &test,
                         std::chrono::seconds limit = 60s) const;
};

// Types a command and waits until the story has taken it: the status line
// (the top row of the built-in font's 8-pixel cells: score and moves)
// changes.
bool play(const allegro_run &run, const std::string &command);

// Polls `test` until it holds; false on time-out.
bool wait_until(const std::function<bool()> &test, std::chrono::seconds limit = 60s);

// A 24-bit BMP file as the program's capture writes it; empty when the file
// is not one.
x11_probe::image bmp_read(const std::filesystem::path &path);

// Whether two colours agree within what the 16-bit display loses.
bool colors_near(const x11_probe::rgb &a, const x11_probe::rgb &b, int tolerance = 12);

// Runs a tool (xdotool) and waits for it; its exit status.
int run_tool(const std::vector<std::string> &arguments);
