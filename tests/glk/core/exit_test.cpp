// The library's part of glk_exit, the interrupt path and the end a signal
// asks for: the order of the steps, the files on disk before the display ends, the newline and the
// status.  The window system's paging before it is tested with the whole
// library (tests/programs/exit_pages_test.cpp).
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "glk/core/event.h"
#include "glk/core/exit.h"
#include "glk/core/screen_driver.h"
#include "glk/core/fileref.h"
#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/core/sound_steps.h"
#include "glk/core/stream_record.h"
#include "tests/support/fake_screen.h"
#include "tests/support/temp_directory.h"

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
    std::fprintf(stderr, "end, file holds '%s'\n", file_contents(gFilePath).c_str());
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

// The same steps, without the story's handler, and the process ends by the
// signal that asked.
TEST_F(Exit, ASignalsEndClosesFilesThenEndsByTheSignal) {
    glk_set_interrupt_handler(handler);
    EXPECT_EXIT((prepare(), event_end_request(SIGHUP, false), library_signal_exit()),
                testing::KilledBySignal(SIGHUP), "^sound\nbackground 08000020\nend, file holds 'transcript'\n\n$");
    glk_set_interrupt_handler(nullptr);
}

}  // namespace
