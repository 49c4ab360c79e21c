// The settings scanner as a table of file text to settings, style words,
// bindings and echoed text; the file lookup through GLKCFG and GLKDIR; the
// exit status of a read error.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/windows/keymaps.h"
#include "programs/common/config.h"
#include "tests/support/temp_directory.h"

namespace {

// The bindings made so far: command name and key, in order.
std::vector<std::pair<std::string, library_key_code>> bindings() {
    std::vector<std::pair<std::string, library_key_code>> made;
    for (int32_t i = 0; i < binding_count(); i++)
        made.emplace_back(binding_at(i)->command.name, binding_at(i)->key);
    return made;
}

void reset_settings() {
    library_settings = library_settings_record{};
    for (int i = 0; i < style_count; i++) default_style_words[i] = style_initial_words[i];
    bindings_clear();
}

// Scans the text; answers what was echoed.
std::string scan(const std::string &text) {
    testing::internal::CaptureStdout();
    config_scan_text(text.data(), text.size());
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

using S = library_settings_record;

struct scan_case {
    std::string text;
    std::vector<std::pair<int32_t S::*, int32_t>> settings;
    std::vector<std::pair<int, style_word>> styles;
    std::string echo;
};

// The scanned text as the test's name, which CTest prints as it is: control
// characters in caret form, DEL and bytes above it in hex.
void PrintTo(const scan_case &c, std::ostream *out) {
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char ch : c.text) {
        if (ch < 32) *out << '^' << char(ch + 64);
        else if (ch >= 0x7F) *out << "\\x" << kHex[ch >> 4] << kHex[ch & 15];
        else *out << char(ch);
    }
}

class SettingsScanner : public ::testing::TestWithParam<scan_case> {
protected:
    void SetUp() override { reset_settings(); }
};

TEST_P(SettingsScanner, AppliesPhrasesAndEchoesTheRest) {
    const scan_case &c = GetParam();
    EXPECT_EQ(scan(c.text), c.echo);
    library_settings_record expected;
    for (auto &[field, value] : c.settings) expected.*field = value;
    for (auto field : {&S::width, &S::height, &S::ml, &S::historylen, &S::revgrid, &S::border,
                       &S::latin, &S::normbg, &S::fg, &S::bg, &S::gl, &S::bl, &S::sound, &S::more,
                       &S::fraction, &S::percent, &S::font, &S::res, &S::vresx, &S::vresy, &S::cpl,
                       &S::db, &S::dvorak})
        EXPECT_EQ(library_settings.*field, expected.*field);
    style_word words[style_count];
    for (int i = 0; i < style_count; i++) words[i] = style_initial_words[i];
    for (auto &[style, word] : c.styles) words[style] = word;
    for (int i = 0; i < style_count; i++) EXPECT_EQ(default_style_words[i], words[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsScanner,
    ::testing::Values(
        scan_case{"width 100\n", {{&S::width, 100}}, {}, ""},
        scan_case{"WIDTH\t100", {{&S::width, 100}}, {}, ""},
        scan_case{"WIDTH  \t 100x\n", {{&S::width, 100}}, {}, "x"},
        scan_case{"WIDTH\n100", {}, {}, "WIDTH100"},
        scan_case{"WIDTH -5", {}, {}, "WIDTH-5"},
        scan_case{"WIDTH", {}, {}, "WIDTH"},
        scan_case{"FOREGROUND 7 BACKGROUND 1", {{&S::fg, 7}, {&S::bg, 1}}, {}, ""},
        scan_case{"RESOLUTION 3", {{&S::res, 3}}, {}, ""},
        scan_case{"Sound Off\nMORE off", {{&S::sound, 0}, {&S::more, 0}}, {}, ""},
        scan_case{"FRACTION ON", {}, {}, "FRACTIONON"},
        scan_case{"NORMAL 263", {}, {{0, 263}}, ""},
        scan_case{"REVERSE GRID", {{&S::revgrid, 1}}, {}, ""},
        scan_case{"REVERSE GRID NORMAL GRID", {{&S::revgrid, 0}}, {}, ""},
        scan_case{"DEFAULT BACKGROUND", {{&S::normbg, 0}}, {}, ""},
        scan_case{"DEFAULT BACKGROUND NORMALIZE BACKGROUND", {{&S::normbg, 1}}, {}, ""},
        scan_case{"BACKGROUND 4", {{&S::bg, 4}}, {}, ""},
        scan_case{"USER3 4", {}, {}, "USER34"},
        scan_case{"xWIDTH 5", {{&S::width, 5}}, {}, "x"},
        scan_case{"DVORAK ON", {{&S::dvorak, 1}}, {}, ""},
        // Numbers saturate at the 32-bit maximum: signed settings at the
        // signed one, style words at the unsigned one.
        scan_case{"HEIGHT 99999999999999999999", {{&S::height, INT32_MAX}}, {}, ""},
        scan_case{"NORMAL 4294967296", {}, {{0, 0xFFFFFFFFu}}, ""},
        scan_case{"EMPHASIS 4294967295", {}, {{1, 0xFFFFFFFFu}}, ""},
        // Line ends of every kind.
        scan_case{"WIDTH 100\r\nHEIGHT 30\r\n", {{&S::width, 100}, {&S::height, 30}}, {}, ""},
        scan_case{"WIDTH 1\rHEIGHT 2\r", {{&S::width, 1}, {&S::height, 2}}, {}, ""},
        // What could drive the terminal is echoed in a visible form: an
        // escape sequence that sets the title, a C1 control, its UTF-8 form
        // and a bell.
        scan_case{"\x1b]0;owned\x07WIDTH 3", {{&S::width, 3}}, {}, "\\033]0;owned\\007"},
        scan_case{"\x9b" "31m\xc2\x9b~\x7f", {}, {}, "\\233" "31m\\302\\233~\\177"},
        // Every phrase once.
        scan_case{"WIDTH 1 HEIGHT 2 MESSAGELINE OFF HISTORY 3 REVERSE GRID BORDER ON LATIN1 ON "
                  "DEFAULT BACKGROUND FOREGROUND 4 BACKGROUND 5 GRIDLINK ON BUFFERLINK OFF "
                  "SOUND OFF MORE OFF FRACT OFF PERCENT ON FONT 6 RESOLUTION 7 VIRTUAL_WIDTH 8 "
                  "VIRTUAL_HEIGHT 9 CPL 10 BUFFER OFF DVORAK ON "
                  "LINK 11 NORMAL 12 EMPHASIS 13 PREFORMATTED 14 HEADER 15 SUBHEADER 16 ALERT 17 "
                  "NOTE 18 BLOCKQUOTE 19 USER1 20 USER2 21",
                  {{&S::width, 1}, {&S::height, 2}, {&S::ml, 0}, {&S::historylen, 3},
                   {&S::revgrid, 1}, {&S::border, 1}, {&S::latin, 1}, {&S::normbg, 0}, {&S::fg, 4},
                   {&S::bg, 5}, {&S::gl, 1}, {&S::bl, 0}, {&S::sound, 0}, {&S::more, 0},
                   {&S::fraction, 0}, {&S::percent, 1}, {&S::font, 6}, {&S::res, 7},
                   {&S::vresx, 8}, {&S::vresy, 9}, {&S::cpl, 10}, {&S::db, 0}, {&S::dvorak, 1}},
                  {{11, 11}, {0, 12}, {1, 13}, {2, 14}, {3, 15}, {4, 16}, {5, 17}, {6, 18},
                   {7, 19}, {9, 20}, {10, 21}},
                  ""},
        scan_case{"messageline on border off latin1 off gridlink off bufferlink on sound on "
                  "more on fract on percent off buffer on dvorak off",
                  {{&S::ml, 1}, {&S::border, 0}, {&S::latin, 0}, {&S::gl, 0}, {&S::bl, 1},
                   {&S::sound, 1}, {&S::more, 1}, {&S::fraction, 1}, {&S::percent, 0},
                   {&S::db, 1}, {&S::dvorak, 0}},
                  {},
                  ""}));

// No text at all may come as a null pointer (found by the fuzz target, as
// undefined behaviour under the sanitizers).
TEST(SettingsEmptyText, ScansToNothing) {
    reset_settings();
    testing::internal::CaptureStdout();
    config_scan_text(nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(library_settings.width, 0);
}

class SettingsBindings : public ::testing::Test {
protected:
    void SetUp() override { reset_settings(); }
};

TEST_F(SettingsBindings, BindkeyTakesTheRestOfTheLineExactly) {
    EXPECT_EQ(scan("BINDKEY 265 scroll_to_top\nbindkey\t300\tundo_line\r\nBINDKEY 7 setup\rWIDTH 9"), "");
    std::vector<std::pair<std::string, library_key_code>> expected = {
        {"scroll_to_top", 265}, {"undo_line", 300}, {"setup", 7}};
    EXPECT_EQ(bindings(), expected);
    EXPECT_EQ(library_settings.width, 9);

    bindings_clear();
    EXPECT_EQ(scan("BINDKEY 265 scroll_to_top \nBINDKEY 266 undo_input\nHEIGHT 4"),
              "Error: command not matched scroll_to_top \n"
              "Error: command not matched undo_input\n");
    EXPECT_EQ(scan("BINDKEY 9 \x1b[2Jclear\n"), "Error: command not matched \\033[2Jclear\n");
    EXPECT_TRUE(bindings().empty());
    EXPECT_EQ(library_settings.height, 4);
}

TEST_F(SettingsBindings, BindkeyLinesOfAnyLength) {
    std::string command(100000, 'k');
    EXPECT_EQ(scan("BINDKEY 9 " + command + "\n"), "Error: command not matched " + command + "\n");
    // A number beyond 32 bits, and a missing command part.
    EXPECT_EQ(scan("BINDKEY 99999999999 scroll_to_top"), "");
    ASSERT_EQ(bindings().size(), 1u);
    EXPECT_EQ(bindings()[0].second, INT32_MAX);
    EXPECT_EQ(scan("BINDKEY 265\nBINDKEY x"), "BINDKEY265BINDKEYx");
    EXPECT_EQ(scan(std::string("BINDKEY 1 scroll_to_top\0x", 25)),
              "Error: command not matched scroll_to_top\n")
        << "a command with a zero byte names nothing";
}

// The lookup: GLKCFG or glk.cfg, then the same name after GLKDIR.
class SettingsFile : public ::testing::Test {
protected:
    temp_directory scratch{"vell-config"};
    std::string dir = scratch.path;
    void SetUp() override {
        reset_settings();
        ASSERT_FALSE(dir.empty());
        unsetenv("GLKCFG");
        unsetenv("GLKDIR");
    }
    void TearDown() override {
        unsetenv("GLKCFG");
        unsetenv("GLKDIR");
    }
    void write(const std::string &name, const std::string &text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
};

TEST_F(SettingsFile, GlkcfgNamesTheFile) {
    write("mine.cfg", "WIDTH 70\n");
    setenv("GLKCFG", (dir + "/mine.cfg").c_str(), 1);
    config_read_file();
    EXPECT_EQ(library_settings.width, 70);
}

TEST_F(SettingsFile, GlkdirIsJoinedWithTheNameAsItIs) {
    write("mine.cfg", "WIDTH 71\n");
    write("subxmine.cfg", "WIDTH 72\n");
    setenv("GLKCFG", "mine.cfg", 1);  // not in the working directory
    setenv("GLKDIR", (dir + "/").c_str(), 1);
    config_read_file();
    EXPECT_EQ(library_settings.width, 71);

    // Without the final separator the two run together.
    setenv("GLKDIR", (dir + "/subx").c_str(), 1);
    config_read_file();
    EXPECT_EQ(library_settings.width, 72);

    unsetenv("GLKCFG");  // glk.cfg after GLKDIR
    write("glk.cfg", "WIDTH 73\n");
    setenv("GLKDIR", (dir + "/").c_str(), 1);
    config_read_file();
    EXPECT_EQ(library_settings.width, 73);
}

TEST_F(SettingsFile, MissingTooLongOrDirectoryMeansNoSettings) {
    setenv("GLKCFG", "no-such-settings.cfg", 1);
    setenv("GLKDIR", (dir + "/" + std::string(5000, 'd') + "/").c_str(), 1);
    config_read_file();
    setenv("GLKCFG", dir.c_str(), 1);  // a directory is no settings file
    unsetenv("GLKDIR");
    config_read_file();
    EXPECT_EQ(library_settings.width, 0);
}

// Files a story's folder may carry in place of a settings file: a FIFO
// nobody writes to reads as empty at once, and a pipe the player names is
// read whole.
TEST_F(SettingsFile, FifoWithoutWriterReadsAsEmptyAndANamedPipeIsRead) {
    const std::string fifo = dir + "/glk.cfg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("GLKCFG", fifo.c_str(), 1);
    alarm(5);  // a hang fails the test instead of stalling the suite
    config_read_file();
    alarm(0);
    EXPECT_EQ(library_settings.width, 0);

    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(::write(pipe_ends[1], "WIDTH 74\n", 9), 9);
    close(pipe_ends[1]);
    setenv("GLKCFG", ("/dev/fd/" + std::to_string(pipe_ends[0])).c_str(), 1);
    config_read_file();
    close(pipe_ends[0]);
    EXPECT_EQ(library_settings.width, 74);
}

// A device without end is refused as unreadable, not read into memory.
TEST(SettingsFileDeathTest, EndlessDeviceEndsWithStatusTwo) {
    EXPECT_EXIT(
        {
            setenv("GLKCFG", "/dev/zero", 1);
            config_read_file();
        },
        ::testing::ExitedWithCode(2), "settings file could not be read");
}

TEST(SettingsFileDeathTest, ReadErrorEndsWithStatusTwo) {
    EXPECT_EXIT(
        {
            std::FILE *unreadable = std::fopen("/dev/null", "w");
            config_scan(unreadable);
        },
        ::testing::ExitedWithCode(2), "settings file could not be read");
}

}  // namespace
