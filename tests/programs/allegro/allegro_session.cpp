/*
 * Drives a separate vell-allegro process for end-to-end tests. start forks it into a fresh
 * temporary directory with its output sent to files, and wait_for_window polls the X server for
 * its window and focuses it. The key methods shell out to xdotool through run_tool. Results come
 * back by polling: wait_until and wait_for_screen retry a test on screenshots, wait_for_exit reaps
 * the child into status, and bmp_read decodes the program's own captures.
 */
#include "tests/programs/allegro/allegro_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "tests/support/temp_directory.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Only in the child between fork and exec.
void redirect(int descriptor, const std::filesystem::path &path, int flags) {
    // When the open fails, the descriptor keeps what the child inherited.
    int file = open(path.c_str(), flags, 0644);
    if (file >= 0) dup2(file, descriptor);
}

uint32_t little(const std::string &bytes, size_t at, int size) {
    uint32_t value = 0;
    // Reads `size` little-endian bytes from the highest down, so the bytes 36 00 00 00 give 54.
    for (int i = size - 1; i >= 0; i--) value = value << 8 | uint8_t(bytes[at + size_t(i)]);
    return value;
}

}  // namespace

bool wait_until(const std::function<bool()> &test, std::chrono::seconds limit) {
    auto give_up = clock_type::now() + limit;
    // The test runs once before any sleep, so a condition that already holds returns true at once,
    // even with a zero limit.
    while (!test()) {
        if (clock_type::now() > give_up) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

int run_tool(const std::vector<std::string> &arguments) {
    pid_t child = fork();
    if (child == 0) {
        std::vector<char *> argv;
        for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        redirect(STDOUT_FILENO, "/dev/null", O_WRONLY);
        execvp(argv[0], argv.data());
        // Reached only when exec failed, and 127 is then the exit status that run_tool reports.
        _exit(127);
    }
    int status = 0;
    // A failed fork, a failed wait and a tool ended by a signal all give -1.
    if (child < 0 || waitpid(child, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

allegro_run::allegro_run() {
    char pattern[] = "/tmp/vell-allegro-e2e-XXXXXX";
    // mkdtemp fills in the XXXXXX. When it fails, directory stays empty and the destructor removes
    // nothing.
    if (mkdtemp(pattern)) directory = pattern;
}

allegro_run::~allegro_run() {
    // Kills only a child that was started and not yet reaped by wait_for_exit, then reaps it.
    if (pid > 0 && status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
}

void allegro_run::start(const std::vector<std::string> &arguments, const std::vector<std::string> &environment) {
    pid = fork();
    // The parent returns here, and so does a failed fork, which leaves pid at -1. The rest runs
    // only in the child.
    if (pid != 0) return;
    // 126 keeps a missing directory apart from a failed exec (127).
    if (chdir(directory.c_str()) != 0) _exit(126);
    for (const char *name : {"GLKCFG", "GLKDIR", "GLKFONT", "COMSPEC"}) unsetenv(name);
    setenv("ALSA_CONFIG_PATH", VELL_ALSA_NULL_CONF, 1);
    // Applied after the unsets, so a caller's list can put GLKFONT or COMSPEC back.
    for (const std::string &pair : environment) {
        size_t equals = pair.find('=');
        setenv(pair.substr(0, equals).c_str(), pair.substr(equals + 1).c_str(), 1);
    }
    redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    redirect(STDOUT_FILENO, directory / "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC);
    redirect(STDERR_FILENO, directory / "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC);
    std::vector<char *> argv = {const_cast<char *>(VELL_ALLEGRO_PATH)};
    for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

bool allegro_run::wait_for_exit(std::chrono::seconds limit) {
    auto give_up = clock_type::now() + limit;
    while (status < 0) {
        int raw = 0;
        pid_t done = waitpid(pid, &raw, WNOHANG);
        // A signalled end maps to 128 plus the signal number, so SIGKILL gives 137.
        if (done == pid) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        else if (clock_type::now() > give_up) return false;
        else std::this_thread::sleep_for(50ms);
    }
    return true;
}

bool allegro_run::wait_for_window(std::chrono::seconds limit) {
    auto give_up = clock_type::now() + limit;
    for (;;) {
        window = x11_probe::find_window("vell");
        if (window.id) break;
        // A zero limit makes wait_for_exit a single poll, so a program that has already ended
        // stops the search.
        if (wait_for_exit(0s) || clock_type::now() > give_up) return false;
        std::this_thread::sleep_for(100ms);
    }
    // Focus goes to the window so that the xdotool keys sent later reach it.
    run_tool({"xdotool", "windowfocus", std::to_string(window.id)});
    return true;
}

bool allegro_run::start_window(const std::vector<std::string> &arguments,
                               const std::vector<std::string> &environment) {
    start(arguments, environment);
    return wait_for_window();
}

std::string allegro_run::output() const { return file_contents(directory / "stdout.txt"); }

std::string allegro_run::report() const {
    return "status " + std::to_string(status) + "\n--- output ---\n" + output() + "--- errors ---\n" +
           file_contents(directory / "stderr.txt");
}

std::string allegro_run::file_text(const std::string &name) const { return file_contents(directory / name); }

void allegro_run::type(const std::string &text, int delay_ms) const {
    run_tool({"xdotool", "type", "--delay", std::to_string(delay_ms), text});
}

void allegro_run::key(const std::string &name) const { run_tool({"xdotool", "key", name}); }

void allegro_run::line(const std::string &text) const {
    type(text);
    key("Return");
}

bool allegro_run::held_key(const std::string &modifier, const std::string &key_name,
                           const std::function<bool()> &done, std::chrono::seconds limit) const {
    // The modifier stays down through the whole wait and is released even when the wait times out.
    run_tool({"xdotool", "keydown", modifier});
    run_tool({"xdotool", "key", key_name});
    bool acted = wait_until(done, limit);
    run_tool({"xdotool", "keyup", modifier});
    return acted;
}

bool allegro_run::alt_key(const std::string &key_name, const std::function<bool()> &done,
                          std::chrono::seconds limit) const {
    return held_key("alt", key_name, done, limit);
}

x11_probe::image allegro_run::screen() const { return x11_probe::grab(window.id); }

bool allegro_run::wait_for_screen(const std::function<bool(const x11_probe::image &)> &test,
                                  std::chrono::seconds limit) const {
    return wait_until(
        [&] {
            x11_probe::image shot = screen();
            // Shots whose size differs from the window's, or that came back empty, count as not
            // yet matching.
            return shot.width == window.width && shot.height == window.height && !shot.pixels.empty() &&
                   test(shot);
        },
        limit);
}

bool play(const allegro_run &run, const std::string &command) {
    constexpr int kStatusRows = 8;
    x11_probe::image before;
    // This first wait returns at once with the first full-size shot, which is kept as the
    // baseline.
    run.wait_for_screen([&](const x11_probe::image &now) {
        before = now;
        return true;
    });
    run.line(command);
    return run.wait_for_screen([&](const x11_probe::image &now) {
        // Only the top eight pixel rows are compared, with zero tolerance, so any change there
        // counts.
        for (int y = 0; y < kStatusRows; y++)
            for (int x = 0; x < now.width; x++)
                if (!colors_near(now.at(x, y), before.at(x, y), 0)) return true;
        return false;
    });
}

x11_probe::image bmp_read(const std::filesystem::path &path) {
    std::string bytes = file_contents(path);
    // The file and info headers take 54 bytes together; anything shorter, or not starting with BM,
    // yields an empty image.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return {};
    uint32_t offset = little(bytes, 10, 4);
    int width = int(int32_t(little(bytes, 18, 4)));
    int height = int(int32_t(little(bytes, 22, 4)));
    // Only 24 bits per pixel and positive heights, meaning rows stored bottom up, are accepted.
    if (little(bytes, 28, 2) != 24 || width <= 0 || height <= 0 || width > 16384 || height > 16384) return {};
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16.
    size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    // Rejects a file too short for all its rows before any pixel is read.
    if (offset + stride * size_t(height) > bytes.size()) return {};
    x11_probe::image out{width, height, {}};
    for (int y = 0; y < height; y++) {
        size_t row = offset + stride * size_t(height - 1 - y);   // bottom row first in the file
        for (int x = 0; x < width; x++) {
            size_t at = row + size_t(x) * 3;
            // Each pixel is stored blue, green, red, and the indices reverse that into r, g, b.
            out.pixels.push_back({uint8_t(bytes[at + 2]), uint8_t(bytes[at + 1]), uint8_t(bytes[at])});
        }
    }
    return out;
}

bool colors_near(const x11_probe::rgb &a, const x11_probe::rgb &b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
