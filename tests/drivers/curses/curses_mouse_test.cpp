// The click rule over left-button press and release events, with ncurses
// answering whether the terminal reports the mouse.
#include <gtest/gtest.h>

#include <curses.h>

#include <cstdio>
#include <string>

#include "drivers/curses/mouse_access.h"

namespace {

// ncurses on a terminal of the given type, writing into a file the test
// reads back; the keyboard is empty.
struct test_terminal {
    std::FILE *output = std::tmpfile();
    std::FILE *input = std::fopen("/dev/null", "r");
    SCREEN *screen;
    explicit test_terminal(const char *type) : screen(newterm(type, output, input)) {
        set_term(screen);
    }
    ~test_terminal() {
        endwin();
        delscreen(screen);
        std::fclose(output);
        std::fclose(input);
    }
    // What was sent to the terminal so far.
    std::string written() const {
        std::fflush(output);
        std::string text;
        std::rewind(output);
        for (int ch; (ch = std::fgetc(output)) != EOF;) text += char(ch);
        return text;
    }
};

struct MouseAccess : testing::Test {
    test_terminal terminal{"xterm"};  // reports the mouse
    void SetUp() override {
        ASSERT_NE(terminal.screen, nullptr);
        ASSERT_EQ(mousedrv_reset(), 1);
    }
    int32_t x = -1, y = -1;
};

}  // namespace

TEST_F(MouseAccess, PressThenReleaseOnTheSameSpotIsOneClick) {
    mouse_access_press(10, 4);
    EXPECT_EQ(mousedrv_click(&x, &y), 0);   // not released yet
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 4);
    mouse_access_release(10, 4);
    EXPECT_EQ(mousedrv_click(&x, &y), 1);
    EXPECT_EQ(mousedrv_click(&x, &y), 0);   // the press is forgotten
    EXPECT_EQ(x, 10);                        // and its position still reported
}

TEST_F(MouseAccess, ReleaseElsewhereIsNoClickAndForgetsThePress) {
    mouse_access_press(10, 4);
    mouse_access_release(11, 4);
    EXPECT_EQ(mousedrv_click(&x, &y), 0);
    mouse_access_release(10, 4);
    EXPECT_EQ(mousedrv_click(&x, &y), 0);   // a new press is needed
}

TEST_F(MouseAccess, OnlyTheLastPressAndReleaseCount) {
    mouse_access_press(1, 1);
    mouse_access_press(5, 6);
    mouse_access_release(1, 1);
    mouse_access_release(5, 6);
    EXPECT_EQ(mousedrv_click(&x, &y), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST_F(MouseAccess, NoPressReportsTheLastKnownPosition) {
    mouse_access_press(7, 2);
    mouse_access_release(7, 2);
    EXPECT_EQ(mousedrv_click(&x, &y), 1);
    x = y = -1;
    EXPECT_EQ(mousedrv_click(&x, &y), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 2);
}

TEST(MouseAccessWithoutAMouse, NothingIsEverDetectedNorAskedOfTheTerminal) {
    test_terminal terminal("vt100");  // no mouse reports
    ASSERT_NE(terminal.screen, nullptr);
    EXPECT_EQ(mousedrv_reset(), 0);
    const std::string before = terminal.written();
    mousedrv_show();
    mouse_access_press(3, 3);
    mouse_access_release(3, 3);
    int32_t x = -1, y = -1;
    EXPECT_EQ(mousedrv_click(&x, &y), 0);
    mousedrv_hide();
    EXPECT_EQ(terminal.written(), before);
}

TEST_F(MouseAccess, ShowingAndHidingTurnTheTerminalsReportsOnAndOff) {
    const size_t before = terminal.written().size();
    mousedrv_show();
    const std::string shown = terminal.written().substr(before);
    EXPECT_NE(shown.find("1000h"), std::string::npos) << shown;
    mousedrv_hide();
    const std::string hidden = terminal.written().substr(before + shown.size());
    EXPECT_NE(hidden.find("1000l"), std::string::npos) << hidden;
}
