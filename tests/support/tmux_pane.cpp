/*
 * Runs tmux through run_program, which spawns a program with its output captured in a file. Every
 * tmux_pane command names the pane's own socket and an empty configuration, so it reaches only
 * that pane's server. start() must succeed before the key-sending and capture calls find a shell.
 * The wait functions poll capture-pane every 20 ms until a test on the rows holds or the limit
 * passes. look_at replays the SGR escapes of an escaped capture to report the colours and flags at
 * a piece of text.
 */
#include "tests/support/tmux_pane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/temp_directory.h"

extern char **environ;

namespace fs = std::filesystem;

// The output goes through an unlinked temporary file, not a pipe: a tmux
// server started by the command keeps its inherited descriptors open.
command_result run_program(const std::vector<std::string> &argv) {
    command_result result;
    char name[] = "/tmp/vell-run-XXXXXX";
    int out = mkstemp(name);
    // With no temporary file, the result keeps status -1 and empty output.
    if (out < 0) return result;
    // Unlinked at once, the file lives only through this descriptor and leaves no name behind.
    unlink(name);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    // Standard input comes from /dev/null, so the program cannot wait on the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    // posix_spawnp looks args[0] up on PATH; the pointers in args stay valid because argv outlives
    // the call.
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A program ended by a signal reports -1, the same as a failed spawn.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The child wrote through duplicates that share this descriptor's offset, so the offset is
        // rewound before reading.
        lseek(out, 0, SEEK_SET);
        char buffer[4096];
        ssize_t n;
        while ((n = read(out, buffer, sizeof buffer)) > 0) result.output.append(buffer, size_t(n));
    }
    close(out);
    return result;
}

bool tmux_installed() { return run_program({"tmux", "-V"}).status == 0; }

bool shows(const std::vector<std::string> &rows, const std::string &text) {
    for (const std::string &r : rows)
        if (r.find(text) != std::string::npos) return true;
    return false;
}

tmux_pane::tmux_pane() {
    // The process id keeps processes apart, and the counter keeps this process's panes apart.
    static int count = 0;
    directory = fs::temp_directory_path() /
                ("vell-tmux-" + std::to_string(getpid()) + "-" + std::to_string(count++));
    // Clears anything left behind by an earlier run that had the same process id and count.
    fs::remove_all(directory);
    fs::create_directories(directory);
}

tmux_pane::~tmux_pane() {
    // Only a server this pane started is killed, and only through its own socket.
    if (started) tmux({"kill-server"});
    std::error_code ignored;
    fs::remove_all(directory, ignored);
}

command_result tmux_pane::tmux(std::vector<std::string> arguments) const {
    // "-f /dev/null" keeps any user tmux configuration out of the tests.
    std::vector<std::string> argv = {"tmux", "-S", (directory / "tmux.socket").string(), "-f", "/dev/null"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_program(argv);
}

bool tmux_pane::start() {
    command_result r = tmux({"new-session", "-d", "-x", "80", "-y", "25", "-c", directory.string(),
                             "PS1='$ ' exec sh"});
    started = r.status == 0;
    // Waits, for up to the default ten seconds, until some row begins with "$", that is, until the
    // shell has shown its prompt.
    return started && wait_until([](const std::vector<std::string> &rows) {
               for (const std::string &r : rows)
                   if (r.rfind("$", 0) == 0) return true;
               return false;
           });
}

void tmux_pane::type_line(const std::string &text) const {
    // "-l" sends the text literally, so words in it are not read as key names; Enter then goes as
    // a key of its own.
    tmux({"send-keys", "-l", text});
    tmux({"send-keys", "Enter"});
}

void tmux_pane::keys(const std::string &key_name) const { tmux({"send-keys", key_name}); }

void tmux_pane::bytes(const std::vector<int> &values) const {
    std::vector<std::string> arguments = {"send-keys", "-H"};
    char hex[8];
    for (int v : values) {
        // Only the low byte of each value is sent: 27 becomes "1b", and 256 becomes "00".
        std::snprintf(hex, sizeof hex, "%02x", v & 0xFF);
        arguments.push_back(hex);
    }
    tmux(arguments);
}

std::vector<std::string> tmux_pane::rows(bool escapes) const {
    std::vector<std::string> arguments = {"capture-pane", "-p"};
    // "-e" keeps the escape sequences that look_at reads.
    if (escapes) arguments.push_back("-e");
    std::istringstream in(tmux(arguments).output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string tmux_pane::row(int n, bool escapes) const {
    std::vector<std::string> all = rows(escapes);
    // A row outside the capture gives an empty string.
    return n >= 0 && size_t(n) < all.size() ? all[size_t(n)] : std::string();
}

std::string tmux_pane::format(const std::string &f) const {
    std::string out = tmux({"display-message", "-p", f}).output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string tmux_pane::screen() const {
    std::string all;
    for (const std::string &r : rows()) all += r + "\n";
    return all;
}

std::string tmux_pane::file_text(const std::string &name) const { return file_contents(directory / name); }

bool tmux_pane::wait_until(const std::function<bool(const std::vector<std::string> &)> &done,
                           std::chrono::milliseconds limit) const {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The test runs before the deadline check, so it is tried at least once even with a zero
        // limit.
        if (done(rows())) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool tmux_pane::wait_for_row(int n, const std::string &prefix, std::chrono::milliseconds limit) const {
    return wait_until([&](const std::vector<std::string> &rows) {
        // Row n must exist and begin with `prefix`; a negative n converts to a huge size_t and
        // never matches.
        return size_t(n) < rows.size() && rows[size_t(n)].rfind(prefix, 0) == 0;
    }, limit);
}

bool tmux_pane::wait_for_text(const std::string &text, std::chrono::milliseconds limit) const {
    return wait_until([&](const std::vector<std::string> &rows) { return shows(rows, text); }, limit);
}

namespace {

void apply_sgr(const std::string &body, cell_look *look) {
    std::vector<int> codes;
    std::istringstream in(body);
    // An empty parameter counts as 0, so "1;;7" gives 1, 0, 7.
    for (std::string p; std::getline(in, p, ';');) codes.push_back(p.empty() ? 0 : std::stoi(p));
    // An empty body, as in "ESC[m", is a reset.
    if (codes.empty()) codes.push_back(0);
    for (size_t i = 0; i < codes.size(); i++) {
        int c = codes[i];
        if (c == 0) *look = cell_look{};
        else if (c == 1) look->bold = true;
        else if (c == 22) look->bold = false;
        else if (c == 7) look->reverse = true;
        else if (c == 27) look->reverse = false;
        else if ((c >= 30 && c <= 37) || (c >= 90 && c <= 97)) look->foreground = std::to_string(c);
        else if (c == 39) look->foreground.clear();
        else if ((c >= 40 && c <= 47) || (c >= 100 && c <= 107)) look->background = std::to_string(c);
        else if (c == 49) look->background.clear();
        else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (c == 38 ? look->foreground : look->background) = std::to_string(c) + ";5;" + std::to_string(codes[i + 2]);
            // Skips the 5 and the colour index: 38;5;208 sets the foreground to "38;5;208".
            i += 2;
        }
    }
}

}  // namespace

bool look_at(const std::vector<std::string> &escaped_rows, int row, const std::string &text,
             cell_look *look) {
    *look = cell_look{};
    // Rows before `row` are scanned only to carry the state forward.
    for (int r = 0; r < int(escaped_rows.size()); r++) {
        const std::string &line = escaped_rows[size_t(r)];
        // Only the target row is searched; `target` is a byte offset in the escaped line, so the
        // state returned is the one in force just before the text.
        size_t target = r == row ? line.find(text) : std::string::npos;
        for (size_t i = 0; i < line.size();) {
            if (i == target) return true;
            if (line.compare(i, 2, "\x1b[") == 0) {
                // A sequence that runs to the end of the line ends the scan of that row.
                size_t end = line.find_first_not_of("0123456789;", i + 2);
                if (end == std::string::npos) break;
                // Sequences other than SGR are stepped over without changing the look.
                if (line[end] == 'm') apply_sgr(line.substr(i + 2, end - i - 2), look);
                i = end + 1;
            } else {
                i++;
            }
        }
        // Text missing from its row gives false.
        if (r == row) return false;
    }
    // A row past the end of the capture also gives false.
    return false;
}
