// The library's part of glk_exit and the interrupt path: the order of the
// steps, the files on disk before the display ends, the newline and the
// status.  The window system's paging before it is tested with the whole
// library (tests/programs/exit_pages_test.cpp).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "glk/core/ending_signals.h"
#include "glk/core/event.h"
#include "glk/core/exit.h"
#include "glk/core/screen_driver.h"
#include "glk/core/fileref.h"
#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/core/sound_steps.h"
#include "glk/core/stream_record.h"
#include "tests/support/fake_screen.h"

namespace {
std::string gFilePath;
}

namespace {

// Each step writes itself to the error output.  The exit prompt, as the
// player sees it when the key is read: its text (from column 1 of the
// message line, the top row here, where no windows exist) and whether it
// is in reverse video.
void logged_prompt() {
    std::string text = fake_screen_row_text(0).substr(1);
    text.erase(text.find_last_not_of(' ') + 1);
    const bool reverse = (fake_screen_cell(0, 1).attribute & attribute_reverse) != 0;
    std::fprintf(stderr, "prompt '%s' reverse %d\n", text.c_str(), reverse ? 1 : 0);
}
text_attribute logged_background(text_attribute attribute) {
    std::fprintf(stderr, "background %08x\n", attribute);
    return attribute;
}
void logged_end() {
    std::ifstream in(gFilePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::fprintf(stderr, "end, file holds '%s'\n", text.str().c_str());
    std::fflush(stderr);
}

void logged_sound_shutdown() { std::fputs("sound\n", stderr); }
const sound_steps kLoggedSound = {nullptr, logged_sound_shutdown};

// The fake screen, with the two steps of the exit logged.
screen_driver logged_screen() {
    screen_driver driver = fake_screen_driver;
    driver.screen_background = logged_background;
    driver.screen_end = logged_end;
    return driver;
}
const screen_driver kLoggedScreen = logged_screen();

class Exit : public ::testing::Test {
protected:
    fileref_record fileref{};
    std::vector<char> name;
    void SetUp() override {
        fake_screen_reset();
        fake_screen().on_key_get = logged_prompt;
        fake_screen_push_key('x');
        screen_driver_install(&kLoggedScreen);
        sound_steps_install(&kLoggedSound);
        char path[] = "/tmp/vell-exit-XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        gFilePath = path;
        name.assign(gFilePath.begin(), gFilePath.end());
        name.push_back('\0');
        fileref.name = name.data();
    }
    void TearDown() override { unlink(gFilePath.c_str()); }
    // A transcript with unflushed text, and the standard output joined to
    // the error output so the final newline shows.
    void prepare() {
        strid_t str = glk_stream_open_file(&fileref, filemode_Write, 0);
        glk_put_string_stream(str, const_cast<char *>("transcript"));
        dup2(2, 1);
    }
};

void handler() { std::fputs("handler\n", stderr); }

TEST_F(Exit, AsksForAKeyThenClosesFilesAndEndsTheDisplay) {
    EXPECT_EXIT((prepare(), library_exit()), testing::ExitedWithCode(0),
                "^prompt 'Hit any key to exit.' reverse 1\n"
                "sound\n"
                "background 08000020\n"
                "end, file holds 'transcript'\n"
                "\n$");
}

TEST_F(Exit, InterruptRunsTheHandlerAndSkipsThePrompt) {
    glk_set_interrupt_handler(handler);
    EXPECT_EQ(interrupt_handler, &handler);
    EXPECT_EXIT((prepare(), library_interrupt_exit()), testing::ExitedWithCode(0),
                "^handler\nsound\nbackground 08000020\nend, file holds 'transcript'\n\n$");
    glk_set_interrupt_handler(nullptr);
    EXPECT_EXIT((prepare(), library_interrupt_exit()), testing::ExitedWithCode(0), "^sound\n");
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

namespace {

// What the program is doing when an ending signal comes (or two), and goes
// on doing for a while before it exits by itself.
enum class doing { computing, exiting, in_a_shell };

struct one_signal_case {
    const char *name;
    int signal_number;
    int signals_sent;
    doing then;
    int going_on_ms;
};

void PrintTo(const one_signal_case &c, std::ostream *out) { *out << c.name; }

void say_flushed() { std::fputs("files flushed\n", stderr); }

// Computes for that long, whatever signals come meanwhile.
void go_on_for(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
    }
}

[[noreturn]] void signals_then(const one_signal_case &c) {
    ending_signals_install(nullptr);
    event_abnormal_end_set(say_flushed);
    for (int i = 0; i < c.signals_sent; i++) kill(getpid(), c.signal_number);
    if (c.then == doing::exiting) event_exit_begun();
    if (c.then == doing::in_a_shell) event_child_wait_begin();
    go_on_for(c.going_on_ms);
    std::fputs("went on\n", stderr);
    std::exit(0);
}

class OneEndingSignalDeathTest : public ::testing::TestWithParam<one_signal_case> {};

// A program that never comes back to a wait is ended a second after the
// signal, as a second signal ends it at once; one that is on its way out,
// or waits for the shell it started, is left to take the request itself.
TEST_P(OneEndingSignalDeathTest, EndsAProgramThatNeverWaitsAndNoOther) {
    const one_signal_case &c = GetParam();
    if (c.then == doing::computing)
        EXPECT_EXIT(signals_then(c), ::testing::KilledBySignal(c.signal_number), "^files flushed\n$");
    else
        EXPECT_EXIT(signals_then(c), ::testing::ExitedWithCode(0), "^went on\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneEndingSignalDeathTest,
    ::testing::Values(one_signal_case{"HangUpWhileComputing", SIGHUP, 1, doing::computing, 3000},
                      one_signal_case{"TerminationWhileComputing", SIGTERM, 1, doing::computing, 3000},
                      one_signal_case{"InterruptWhileComputing", SIGINT, 1, doing::computing, 3000},
                      one_signal_case{"QuitWhileComputing", SIGQUIT, 1, doing::computing, 3000},
                      // Too short for the late signal: only the second ends it.
                      one_signal_case{"SecondTerminationWhileComputing", SIGTERM, 2, doing::computing, 300},
                      one_signal_case{"TerminationWhileExiting", SIGTERM, 1, doing::exiting, 3000},
                      one_signal_case{"HangUpInAShell", SIGHUP, 1, doing::in_a_shell, 3000}),
    [](const ::testing::TestParamInfo<one_signal_case> &info) { return std::string(info.param.name); });

}  // namespace
