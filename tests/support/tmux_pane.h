// The terminal of the end-to-end tests, the C++ ones of the curses driver
// and of vell-classic alike: an 80x25 tmux pane running a shell, on a tmux
// server of its own whose socket lives in the pane's own directory; server
// and directory go away with the pane.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct command_result {
    int status = -1;
    std::string output;
};

// Runs a program (no shell) and collects its standard output and error.
command_result run_program(const std::vector<std::string> &argv);

bool tmux_installed();

// Whether any of `rows` holds `text`.
bool shows(const std::vector<std::string> &rows, const std::string &text);

struct tmux_pane {
    std::filesystem::path directory;   // the shell's working directory
    bool started = false;

    tmux_pane();
    ~tmux_pane();
    tmux_pane(const tmux_pane &) = delete;
    tmux_pane &operator=(const tmux_pane &) = delete;

    bool start();
    command_result tmux(std::vector<std::string> arguments) const;
    void type_line(const std::string &text) const;
    void keys(const std::string &key_name) const;
    void bytes(const std::vector<int> &values) const;
    std::vector<std::string> rows(bool escapes = false) const;
    std::string row(int n, bool escapes = false) const;
    std::string format(const std::string &f) const;   // display-message -p
    std::string screen() const;   // every row, one a line: for failure messages
    // A file of the pane's directory ("" when it is missing).
    std::string file_text(const std::string &name) const;
    // Polls the pane until `done` holds for its rows or the time is up.
    bool wait_until(const std::function<bool(const std::vector<std::string> &)> &done,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool wait_for_row(int n, const std::string &prefix,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool wait_for_text(const std::string &text,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
};

// The colours and flags in effect where `text` first appears on row `row` of
// an escaped capture (capture-pane -e writes only changes, so the state is
// followed from the first row on).  Colours are SGR numbers: "97" for bright
// white foreground, "44" for blue background, "" for the terminal default.
struct cell_look {
    std::string foreground, background;
    bool bold = false, reverse = false;
};
bool look_at(const std::vector<std::string> &escaped_rows, int row, const std::string &text,
             cell_look *look);
