// The curses driver end to end: the demo program in an 80x25 tmux pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <sys/types.h>

#include "tests/support/tmux_pane.h"

namespace {

std::string describe(const cell_look &look) {
    return "fg " + look.foreground + " bg " + look.background + (look.bold ? " bold" : "") +
           (look.reverse ? " reverse" : "");
}

// The look of `text` on `row` of the pane, described as in describe().
std::string look_of(const tmux_pane &pane, int row, const std::string &text) {
    cell_look look;
    if (!look_at(pane.rows(true), row, text, &look)) return "(not found)";
    return describe(look);
}

std::vector<std::string> words(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> all;
    for (std::string w; in >> w;) all.push_back(w);
    return all;
}

// Code points in a UTF-8 line.
size_t characters(const std::string &line) {
    return size_t(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

class CursesDriverInTmux : public testing::Test {
protected:
    void SetUp() override {
        if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
        ASSERT_TRUE(pane.start());
    }

    void run_demo(const std::string &term = "tmux-256color", const std::string &lang = "C.UTF-8") {
        pane.type_line("TERM=" + term + " LANG=" + lang + " LC_ALL= '" SCREEN_DEMO_PATH
                       "' demo.pid; echo exit=$?");
        ASSERT_TRUE(pane.wait_for_row(12, "ready")) << pane.screen();
    }

    // Sends a key and returns the demo's report of it.
    std::string press(const std::string &key_name) {
        std::string before = pane.row(13);
        pane.keys(key_name);
        pane.wait_until([&](const std::vector<std::string> &rows) { return rows.size() > 13 && rows[13] != before; });
        return pane.row(12);
    }

    pid_t demo_pid() const { return pid_t(std::atoi(pane.file_text("demo.pid").c_str())); }

    std::string report_for(const std::string &key_name) {
        std::string line = press(key_name);
        return line.substr(0, line.find(" waited"));
    }

    // The keys the demo reports for `input` followed by 'x' as a marker
    // (its row 13 counts reports and lists the last eight keys).
    std::string keys_after(const std::vector<int> &input) {
        auto reports = [](const std::string &row) { return std::atoi(row.c_str()); };
        int before = reports(pane.row(13));
        pane.bytes(input);
        pane.keys("x");
        pane.wait_until([](const std::vector<std::string> &rows) {
            return rows.size() > 13 && rows[13].size() >= 4 &&
                   rows[13].compare(rows[13].size() - 4, 4, " 120") == 0;
        });
        std::string row = pane.row(13);
        std::vector<std::string> keys = words(row.substr(row.find("keys:") + 5));
        size_t count = std::min(keys.size(), size_t(reports(row) - before));
        std::string seen;
        for (size_t i = keys.size() - count; i < keys.size(); i++) seen += " " + keys[i];
        return seen;
    }

    // The terminal after the demo: main screen, cooked mode with echo.
    void expect_terminal_restored() {
        EXPECT_EQ(pane.format("#{alternate_on}"), "0");
        pane.type_line("stty -a > stty.txt; echo stty-done");
        ASSERT_TRUE(pane.wait_until([](const std::vector<std::string> &rows) {
            return std::count(rows.begin(), rows.end(), "stty-done") > 0;
        }));
        std::string text = pane.file_text("stty.txt");
        std::vector<std::string> modes = words(text);
        for (const char *mode : {"icanon", "echo", "isig", "icrnl", "opost", "ixon"})
            EXPECT_NE(std::find(modes.begin(), modes.end(), mode), modes.end()) << mode << " in " << text;
    }

    tmux_pane pane;
};

}  // namespace

TEST_F(CursesDriverInTmux, DrawsTheSceneInColourWithOneCellPerGlyph) {
    run_demo();
    std::vector<std::string> rows = pane.rows();
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(rows[0], "vell screen demo");
    EXPECT_EQ(rows[1], "REDREV");
    EXPECT_EQ(rows[2], "[\u263C\u00B6\u00A7]");
    EXPECT_EQ(rows[3], "[\u00D6\u00E8\u00F3]");
    EXPECT_EQ(rows[5], "[^G]");
    EXPECT_EQ(rows[6], std::string(75, ' ') + "01234");
    EXPECT_EQ(rows[7], "56789");
    EXPECT_EQ(rows[8], "size 80x25");
    // Past the screen's edge nothing is drawn and nothing scrolls; the
    // newline at the bottom-right cleared that cell.
    EXPECT_EQ(rows[24], std::string(78, ' ') + "x");
    for (int r = 15; r < 21; r++) EXPECT_EQ(rows[size_t(r)], std::string(80, 'p')) << r;
    EXPECT_EQ(rows[21], std::string(32, 'p'));

    // Bright colours as the terminal's colours 8-15, never as bold.
    EXPECT_EQ(look_of(pane, 0, "vell"), "fg 97 bg 44");
    EXPECT_EQ(look_of(pane, 1, "RED"), "fg 91 bg 40");
    EXPECT_EQ(look_of(pane, 1, "REV"), "fg 93 bg 44 reverse");
    EXPECT_EQ(look_of(pane, 4, "GG"), "fg 37 bg 47");
    EXPECT_EQ(look_of(pane, 4, "KG"), "fg 30 bg 47");
    EXPECT_EQ(look_of(pane, 2, "["), "fg 37 bg 44");
}

TEST_F(CursesDriverInTmux, TranslatesRealKeys) {
    run_demo();
    struct Case { const char *key; int code; };
    const Case cases[] = {
        {"a", 'a'}, {"Enter", 13}, {"BSpace", 8}, {"C-h", 8}, {"Tab", 9}, {"C-z", 26},
        {"C-c", 3}, {"C-s", 19}, {"C-q", 17}, {"C-v", 22}, {"C-o", 15},
        {"Up", 259}, {"Down", 258}, {"Left", 260}, {"Right", 261}, {"Home", 262}, {"End", 358},
        {"DC", 330}, {"IC", 331}, {"PPage", 339}, {"NPage", 338},
        {"F1", 265}, {"F5", 269}, {"F8", 272},
        {"C-Left", 443}, {"C-Right", 444}, {"C-PPage", 445}, {"C-NPage", 446},
        {"C-Home", 447}, {"C-End", 448}, {"C-DC", 467}, {"C-IC", 477}, {"M-IC", 479},
        {"C-Up", 480}, {"C-Down", 481},
        {"M-F1", 301}, {"M-F2", 302}, {"M-F3", 303},
    };
    for (const Case &c : cases) EXPECT_EQ(report_for(c.key), "key " + std::to_string(c.code)) << c.key;
}

// Sequences the terminal description does not name type nothing; Shift-Tab
// and Ctrl-Tab are the link chooser's key.
TEST_F(CursesDriverInTmux, UnknownSequencesAreDroppedWhole) {
    for (const char *term : {"screen", "screen-256color"}) {
        run_demo(term);
        for (const char *key : {"C-Home", "C-End", "C-F9", "C-IC", "M-F2"}) {
            pane.keys(key);
            EXPECT_EQ(report_for("y"), "key 121") << term << " " << key;
        }
        EXPECT_EQ(report_for("BTab"), "key 482") << term;
        std::string history = pane.row(13);
        EXPECT_EQ(history.substr(history.find("keys:")), "keys: 121 121 121 121 121 482") << term;
        pane.keys("q");
        ASSERT_TRUE(pane.wait_for_text("exit=0"));
        pane.type_line("clear");
    }
}

// Characters as UTF-8, or as bytes where the locale is not UTF-8; a broken
// character never stops the input.
TEST_F(CursesDriverInTmux, CharactersAndBrokenSequences) {
    run_demo();
    EXPECT_EQ(keys_after({0xC3, 0xA9, 0xC3, 0x80, 0xC3, 0xB8}), " 233 192 248 120");
    EXPECT_EQ(keys_after({0xFF}), " 120");
    EXPECT_EQ(keys_after({0xC3}), " 120");
    EXPECT_EQ(keys_after({0xE2, 0x82, 'a'}), " 97 120");
    EXPECT_EQ(keys_after({0x1B, '[', '2', '7', ';', '5', ';', '9', '~'}), " 482 120");
    pane.keys("q");
    ASSERT_TRUE(pane.wait_for_text("exit=0"));

    pane.type_line("clear");
    run_demo("tmux-256color", "C");
    EXPECT_EQ(keys_after({0xC3, 0xA9}), " 195 169 120");
    EXPECT_EQ(keys_after({0xFF}), " 255 120");
}

TEST_F(CursesDriverInTmux, AnswersEscapeWithin100Milliseconds) {
    run_demo();
    long waited = -1;
    for (int attempt = 0; attempt < 3 && waited < 0; attempt++) {
        std::string line = press("Escape");
        ASSERT_EQ(line.rfind("key 27 waited ", 0), 0u) << line;
        waited = std::stol(line.substr(14));
    }
    EXPECT_GE(waited, 0);
    EXPECT_LT(waited, 100);
}

TEST_F(CursesDriverInTmux, ReportsAClickOnlyForPressAndReleaseOnOneCell) {
    run_demo();
    EXPECT_EQ(press("m"), "pointer shown");
    // Left press and release in the terminal's mouse report: column 10, row 5.
    pane.bytes({0x1b, '[', 'M', 32 + 0, 32 + 11, 32 + 6, 0x1b, '[', 'M', 32 + 3, 32 + 11, 32 + 6});
    ASSERT_TRUE(pane.wait_for_row(12, "click 10 5")) << pane.row(12);
    // Released on another cell: no click; the next key follows as usual.
    pane.bytes({0x1b, '[', 'M', 32 + 0, 32 + 11, 32 + 6, 0x1b, '[', 'M', 32 + 3, 32 + 12, 32 + 6});
    EXPECT_EQ(report_for("x"), "key 120");
    std::string history = pane.row(13);
    EXPECT_EQ(history.substr(history.find("keys:")), "keys: 109 click 120");
    // A click and a key that arrive together: the click first, then the key.
    pane.bytes({0x1b, '[', 'M', 32 + 0, 32 + 1, 32 + 1, 0x1b, '[', 'M', 32 + 3, 32 + 1, 32 + 1, 'y'});
    ASSERT_TRUE(pane.wait_for_row(12, "key 121")) << pane.row(12);
    history = pane.row(13);
    EXPECT_EQ(history.substr(history.find("keys:")), "keys: 109 click 120 click 121");
}

TEST_F(CursesDriverInTmux, WritesACaptureFile) {
    run_demo();
    EXPECT_EQ(press("c"), "captured");
    std::istringstream in(pane.file_text("scr00000.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 25u);
    for (const std::string &line : lines) EXPECT_EQ(characters(line), 80u) << line;
    EXPECT_EQ(lines[2].substr(0, lines[2].find(' ')), "[\u263C\u00B6\u00A7]");
}

TEST_F(CursesDriverInTmux, RestoresTheTerminalAtTheEndAndPrintsKeptOutput) {
    run_demo();
    pane.keys("q");
    ASSERT_TRUE(pane.wait_for_text("exit=0")) << pane.screen();
    EXPECT_TRUE(pane.wait_for_text("text written while the display was active"));
    EXPECT_TRUE(pane.wait_for_text("demo ended"));
    expect_terminal_restored();
}

// A signal while the program waits for a key: the wait ends and the program
// leaves the way the library's interrupt path does.
TEST_F(CursesDriverInTmux, SigtermAndSighupEndTheWait) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
        run_demo();
        ASSERT_EQ(kill(demo_pid(), signal_number), 0);
        ASSERT_TRUE(pane.wait_for_text("exit=0")) << pane.screen();
        EXPECT_TRUE(pane.wait_for_text("text written while the display was active"));
        EXPECT_TRUE(pane.wait_for_text("demo interrupted"));
        expect_terminal_restored();
        pane.type_line("clear");
        ASSERT_TRUE(pane.wait_until([](const std::vector<std::string> &rows) {
            return std::count(rows.begin(), rows.end(), "demo interrupted") == 0;
        }));
    }
}

// A program that does not wait cannot act on the signal; a second later the
// end is asked for, and its next step ends it, the terminal given back
// first.
TEST_F(CursesDriverInTmux, ABusyProgramEndsWithTheTerminalGivenBack) {
    run_demo();
    EXPECT_EQ(press("b"), "busy");
    ASSERT_EQ(kill(demo_pid(), SIGTERM), 0);
    ASSERT_TRUE(pane.wait_for_row(12, "interrupt pending"));
    ASSERT_TRUE(pane.wait_for_text("exit=143")) << pane.screen();
    EXPECT_TRUE(pane.wait_for_text("text written while the display was active"));
    expect_terminal_restored();
}

TEST_F(CursesDriverInTmux, FatalErrorRestoresTheTerminalBeforeTheMessage) {
    run_demo();
    pane.keys("f");
    ASSERT_TRUE(pane.wait_for_text("exit=1")) << pane.screen();
    std::vector<std::string> rows = pane.rows();
    auto kept = std::find(rows.begin(), rows.end(), "text written while the display was active");
    auto message = std::find(rows.begin(), rows.end(), "*** fatal error: demo failure ***");
    EXPECT_NE(kept, rows.end()) << pane.screen();
    EXPECT_NE(message, rows.end()) << pane.screen();
    EXPECT_LT(kept, message);
    expect_terminal_restored();
}

TEST_F(CursesDriverInTmux, SuspendHandsTheTerminalBackAndResumeTakesItAgain) {
    run_demo();
    pane.keys("s");
    ASSERT_TRUE(pane.wait_for_row(12, "resumed")) << pane.screen();
    EXPECT_EQ(pane.row(0), "vell screen demo");
    EXPECT_EQ(report_for("C-z"), "key 26");   // raw mode again
}

// Terminals with 64 colour pairs have no pair for grey on grey.
TEST_F(CursesDriverInTmux, GreyOnGreyWithSixtyFourPairs) {
    run_demo("screen");
    EXPECT_EQ(look_of(pane, 4, "GG"), "fg 37 bg 47");
    EXPECT_EQ(look_of(pane, 4, "KG"), "fg 30 bg 47");
    // Eight colours: bold for a bright foreground, nothing for a bright background.
    EXPECT_EQ(look_of(pane, 0, "vell"), "fg 37 bg 44 bold");
}

// The end of the input (here standard input from /dev/null) ends the wait
// like a hang-up.
TEST_F(CursesDriverInTmux, EndOfInputEndsTheWait) {
    pane.type_line("TERM=tmux-256color LANG=C.UTF-8 '" SCREEN_DEMO_PATH "' </dev/null; echo exit=$?");
    ASSERT_TRUE(pane.wait_for_text("exit=0")) << pane.screen();
    EXPECT_TRUE(pane.wait_for_text("demo interrupted"));
    expect_terminal_restored();
}
TEST_F(CursesDriverInTmux, WaitsForInputWithATimeLimitWithoutTakingIt) {
    run_demo();
    pane.keys("w");
    ASSERT_TRUE(pane.wait_for_row(12, "wait result 0")) << pane.row(12);
    pane.keys("W");
    ASSERT_TRUE(pane.wait_for_row(12, "key 87"));
    pane.keys("k");
    ASSERT_TRUE(pane.wait_for_row(12, "key 107")) << pane.row(12);
    std::string history = pane.row(13);
    EXPECT_EQ(history.substr(history.find("keys:")), "keys: 119 87 107");
}
