// The ending signals with the library's exit steps.  A handler only records
// what came; the program's thread ends the run where it holds nothing.  Here
// that is safe_point(), which a computing test calls between its steps as
// the VM's stop comes between two operations, and a stretch without one
// stands for a library call under way.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "glk/core/ending_signals.h"
#include "glk/core/event.h"
#include "glk/core/exit.h"
#include "glk/core/fileref.h"
#include "glk/core/stream_record.h"
#include "tests/support/fake_screen.h"
#include "tests/support/numbered_lines.h"
#include "tests/support/temp_directory.h"

namespace {

// A file stream on `path` through the library, as a story's transcript.
strid_t open_stream(const std::string &path) {
    static fileref_record fileref{};
    static std::string name;
    name = path;
    fileref.name = name.data();
    return glk_stream_open_file(&fileref, filemode_Write, 0);
}

volatile sig_atomic_t sStopAsked = 0;
void stop_asked() { sStopAsked = 1; }

// Where the story's next instruction would be: the run may end here.
void safe_point() {
    if (sStopAsked) library_signal_exit();
}

// The program's side of the ending: the handlers, the stop that the end
// asks for, and the fake screen, whose end tells what the file holds then.
std::string gLoggedPath;
void logged_end() {
    std::fprintf(stderr, "end, file holds '%s'\n", file_contents(gLoggedPath).c_str());
    std::fflush(stderr);
}
void logged_display_back() { std::fputs("display back\n", stderr); }

screen_driver logged_screen() {
    screen_driver driver = fake_screen_driver;
    driver.screen_end = logged_end;
    return driver;
}
const screen_driver kLoggedScreen = logged_screen();

void start_program(const std::string &path, const screen_driver *screen = &kLoggedScreen) {
    fake_screen_reset();
    screen_driver_install(screen);
    gLoggedPath = path;
    ending_signals_install(logged_display_back);
    event_end_hook_set(stop_asked);
}

// Computes for that long, through a safe point at each step.
void compute_for(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) safe_point();
}

// Stays in one call for that long: no safe point.
void call_for(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
    }
}

}  // namespace

// A library that starts with its own handler for termination (one that
// aborts): a termination sent while it starts waits, and once the program's
// handlers are back it takes the interrupt path.
TEST(EndingSignalsDeathTest, ATerminationHeldWhileALibraryStartsReachesTheHandlersAfterIt) {
    EXPECT_EXIT(
        {
            ending_signals_hold();
            std::signal(SIGTERM, [](int) { std::abort(); });
            kill(getpid(), SIGTERM);
            ending_signals_install(nullptr);
            const bool waited = event_interrupt_pending() == 0;
            ending_signals_release();
            std::exit(waited && event_interrupt_pending() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A library that puts the program's handler back as a bare function (as
// the graphics library does when it closes): installing again brings back
// the handler that takes the signal's details, and a signal then asks for
// the interrupt path rather than being taken for the late one.
TEST(EndingSignalsDeathTest, InstallingAgainPutsBackTheHandlerWithItsDetails) {
    EXPECT_EXIT(
        {
            ending_signals_install(nullptr);
            struct sigaction bare;
            sigaction(SIGTERM, nullptr, &bare);
            bare.sa_flags = SA_RESTART;  // the same function, without its details
            sigemptyset(&bare.sa_mask);
            sigaction(SIGTERM, &bare, nullptr);
            ending_signals_install(nullptr);
            struct sigaction again;
            sigaction(SIGTERM, nullptr, &again);
            kill(getpid(), SIGTERM);
            const bool detailed = (again.sa_flags & SA_SIGINFO) != 0;
            std::exit(detailed && event_interrupt_pending() && event_end_signal() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

// What the program is doing when an ending signal comes (or two), and goes
// on doing for a while before it exits by itself.
enum class doing { computing, in_a_call, exiting, in_a_shell, aborting };

struct one_signal_case {
    const char *name;
    int signal_number;
    int signals_sent;
    doing then;
    int going_on_ms;
    const char *said;  // the error output, as a pattern
};

void PrintTo(const one_signal_case &c, std::ostream *out) { *out << c.name; }

[[noreturn]] void signals_then(const one_signal_case &c, const std::string &path) {
    start_program(path);
    strid_t str = open_stream(path);
    glk_put_string_stream(str, const_cast<char *>("transcript"));
    for (int i = 0; i < c.signals_sent; i++) kill(getpid(), c.signal_number);
    if (c.then == doing::exiting) event_exit_begun();
    if (c.then == doing::in_a_shell) event_child_wait_begin();
    if (c.then == doing::aborting) std::abort();
    // The exit's own steps run no story: no safe point comes.
    if (c.then == doing::in_a_call || c.then == doing::exiting) {
        call_for(c.going_on_ms);
        std::fprintf(stderr, "after the call, file holds '%s'\n", file_contents(path).c_str());
    }
    if (c.then != doing::exiting) compute_for(c.going_on_ms);
    std::fputs("went on\n", stderr);
    std::exit(0);
}

class OneEndingSignalDeathTest : public ::testing::TestWithParam<one_signal_case> {};

// A program that never comes back to a wait is ended a second after the
// signal at its next safe point, with its files closed; a second signal
// ends it at the first safe point after it.  One that is on its way out,
// or waits for the shell it started, is left to take the request itself.
// No handler writes a file: during a call or the exit's steps the file
// holds nothing yet, and after a fault (which cannot wait) it never does.
TEST_P(OneEndingSignalDeathTest, EndsAtTheNextSafePointWithTheFilesClosed) {
    const one_signal_case &c = GetParam();
    const temp_directory scratch("vell-ending");
    const std::string path = scratch / "transcript";
    const bool ends = c.then == doing::computing || c.then == doing::in_a_call || c.then == doing::aborting;
    if (ends) {
        EXPECT_EXIT(signals_then(c, path), ::testing::KilledBySignal(c.signal_number), c.said);
    } else {
        EXPECT_EXIT(signals_then(c, path), ::testing::ExitedWithCode(0), c.said);
    }
    if (c.then == doing::aborting) {
        EXPECT_EQ(file_contents(path), "");
    }
}

const char kClosed[] = "^end, file holds 'transcript'\n$";
const char kUntouched[] = "^after the call, file holds ''\nwent on\n$";

INSTANTIATE_TEST_SUITE_P(
    Cases, OneEndingSignalDeathTest,
    ::testing::Values(
        one_signal_case{"HangUpWhileComputing", SIGHUP, 1, doing::computing, 3000, kClosed},
        one_signal_case{"TerminationWhileComputing", SIGTERM, 1, doing::computing, 3000, kClosed},
        one_signal_case{"InterruptWhileComputing", SIGINT, 1, doing::computing, 3000, kClosed},
        one_signal_case{"QuitWhileComputing", SIGQUIT, 1, doing::computing, 3000, kClosed},
        // Too short for the late signal: only the second ends it.
        one_signal_case{"SecondTerminationWhileComputing", SIGTERM, 2, doing::computing, 300, kClosed},
        one_signal_case{"SecondTerminationDuringACall", SIGTERM, 2, doing::in_a_call, 300,
                        "^after the call, file holds ''\nend, file holds 'transcript'\n$"},
        one_signal_case{"UserSignalWhileComputing", SIGUSR1, 1, doing::computing, 300, kClosed},
        one_signal_case{"SentSystemCallSignalWhileComputing", SIGSYS, 1, doing::computing, 300, kClosed},
        one_signal_case{"Abort", SIGABRT, 0, doing::aborting, 0, "^display back\n$"},
        one_signal_case{"TerminationWhileExiting", SIGTERM, 1, doing::exiting, 3000, kUntouched},
        one_signal_case{"SecondTerminationWhileExiting", SIGTERM, 2, doing::exiting, 300, kUntouched},
        one_signal_case{"HangUpInAShell", SIGHUP, 1, doing::in_a_shell, 3000, "^went on\n$"}),
    [](const ::testing::TestParamInfo<one_signal_case> &info) { return std::string(info.param.name); });

// ---- Any moment -------------------------------------------------------------

struct signal_times {
    std::chrono::microseconds first, second_after;
};

// Sends two terminations to `thread` at the given times, from a thread that
// holds them back itself, so that they reach the writer.  The second waits
// until the first has been taken: two sent together arrive as one.
void send_two(pthread_t thread, signal_times times) {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
    std::this_thread::sleep_for(times.first);
    pthread_kill(thread, SIGTERM);
    while (!event_interrupt_pending()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    std::this_thread::sleep_for(times.second_after);
    pthread_kill(thread, SIGTERM);
}

// The story: numbered lines to a file, one library call each, with a safe
// point between two.
[[noreturn]] void write_lines_until_ended(const std::string &path, signal_times times) {
    start_program(path, &fake_screen_driver);
    strid_t str = open_stream(path);
    std::thread(send_two, pthread_self(), times).detach();
    for (long n = 1;; n++) {
        safe_point();
        const std::string line = numbered_line(n);
        glk_put_string_stream(str, const_cast<char *>(line.c_str()));
    }
}

// The wait status of `child` run in a process of its own, or -1 when it had
// not ended within `limit` (it is killed then).
int run_within(const std::function<void()> &child, std::chrono::milliseconds limit) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        child();
        _exit(0);
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status;
}

}  // namespace

// Two terminations at random moments while a story writes numbered lines:
// every run ends within a second of the second, by the signal, and the
// file holds whole lines in order, none twice, as the close at the safe
// point left them.  A handler that flushed the file would write the block
// under way a second time when it came in the middle of a write.
TEST(EndingSignalsAnyMoment, TwoSignalsLeaveTheLinesWholeInOrderAndOnce) {
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> first_us(0, 5000), second_us(0, 2000);
    for (int run = 0; run < 120; run++) {
        const signal_times times{std::chrono::microseconds(first_us(random)),
                                 std::chrono::microseconds(second_us(random))};
        const temp_directory scratch("vell-ending");
        const std::string path = scratch / "lines";
        const int status = run_within([&] { write_lines_until_ended(path, times); }, std::chrono::seconds(2));
        const std::string moment = "run " + std::to_string(run) + ", signals at " +
                                   std::to_string(times.first.count()) + " us and " +
                                   std::to_string(times.second_after.count()) + " us later";
        ASSERT_NE(status, -1) << moment << ": still running";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << moment << ": status " << status;
        const std::string fault = numbered_lines_fault(file_contents(path), false);
        EXPECT_EQ(fault, "") << moment;
        if (HasFailure()) return;
    }
}
