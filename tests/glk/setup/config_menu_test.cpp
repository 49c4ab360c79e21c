// The configuration menu on an 80 x 25 fake screen with the real window
// system, and the settings file it writes read back through the real
// settings reader.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "programs/common/config.h"
#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/core/styles_rebuild.h"
#include "glk/setup/config_menu.h"
#include "glk/setup/settings_file.h"
#include "glk/windows/keymaps.h"
#include "tests/glk/setup/setup_fakes.h"
#include "tests/support/settings_read.h"

namespace {

const char *const kNotice = "   Can not write file";

class ConfigMenu : public SetupScreenTest {
protected:
    temp_tree tree;

    void SetUp() override {
        SetupScreenTest::SetUp();
        unsetenv("GLKCFG");
    }

    void menu(const std::vector<library_key_code> &scripted) {
        keys(scripted);
        config_menu();
    }

    // Row `row` of screen k with its ">" sign taken away: the line as the
    // menu prints it.
    std::string line(size_t k, int32_t row) const {
        std::string text = text_at(k, row, 0);
        if (text.size() > 1 && text[1] == '>') text[1] = ' ';
        return text;
    }

    // The row below the menu on screen k, where a failed write says so.
    std::string notice(size_t k) const { return text_at(k, 22, 0); }

    // Keys that select a row from the first one.
    static std::vector<library_key_code> to_row(int32_t row) {
        return std::vector<library_key_code>(size_t(row - 4), DOWN);
    }
};

std::vector<library_key_code> operator+(std::vector<library_key_code> a,
                                        const std::vector<library_key_code> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<library_key_code> times(size_t n, library_key_code key) {
    return std::vector<library_key_code>(n, key);
}

TEST_F(ConfigMenu, RowsShowTheSettingsAndTheStyleSample) {
    // The story's hint made Normal red on blue; its default word is light
    // red on black.
    default_style_words[0] = 0x0C;
    current_style_words[0] = 0x14;
    styles_rebuild();
    text_attribute title = 0, label = 0, sample = 0;
    auto snapshot = fake_screen().on_key_get;
    fake_screen().on_key_get = [&] {
        snapshot();
        title = fake_screen_cell(2, 1).attribute;
        label = fake_screen_cell(13, 3).attribute;
        sample = fake_screen_cell(13, 29).attribute;
    };
    menu({ESC});
    const char *rows[] = {
        "   Message Line [YES]",
        "   Reverse textgrid [NO]",
        "   Pager [ MORE FRACTION ]",
        "   Display window borders [NO]",
        "   Show links in buffer windows",
        "   Sound (if available) [ON]",
        "   Forground Color [7]",
        "   Background Color [1]",
        "   Match background to style_Normal [YES]",
        "   Set attributes for style: Normal [12]",
        "    Foreground color 4",
        "    Background color 1",
        "    Force high intensity",
        "    Force low intensity",
        "    Reverse",
        "    Lock attributes",
        "   Apply these settings to all current windows",
        "   Write these settings to file",
    };
    EXPECT_EQ(text_at(0, 2, 0), " Vantrel Configuration");
    EXPECT_EQ(row_with(0, 1, '>'), 4);
    for (int32_t row = 4; row <= 21; row++) EXPECT_EQ(line(0, row), rows[row - 4]);
    EXPECT_EQ(title, attribute_from_colors(7, 1));
    EXPECT_EQ(label, attribute_from_colors(7, 1));
    EXPECT_EQ(sample, attribute_from_colors(12, 0));
    // Leaving rebuilds the tables from the current words and clears.
    EXPECT_EQ(buffer_style_attributes[0], attribute_from_colors(4, 1));
    EXPECT_EQ(fake_screen().calls.back(), "screen_clear");
    EXPECT_EQ(current_style_words[0], 0x14u);
}

TEST_F(ConfigMenu, EnterStepsEachRowThroughItsValues) {
    struct {
        int32_t row;
        std::function<void()> before;
        std::vector<std::string> lines;  // after each Enter
    } cases[] = {
        {4, nullptr, {"   Message Line [NO]", "   Message Line [YES]"}},
        {5, nullptr, {"   Reverse textgrid [YES]", "   Reverse textgrid [NO]"}},
        {6, nullptr,
         {"   Pager [ PERCENT ]", "   Pager [ MORE PERCENT ]", "   Pager [ FRACTION PERCENT ]",
          "   Pager [ALL]", "   Pager [NONE]", "   Pager [ MORE ]", "   Pager [ FRACTION ]",
          "   Pager [ MORE FRACTION ]"}},
        {7, nullptr, {"   Display window borders [YES]", "   Display window borders [NO]"}},
        {8, nullptr,
         {"   Show links in all windows", "   Show links in no windows",
          "   Show links in grid windows", "   Show links in buffer windows"}},
        {9, nullptr, {"   Sound (if available) [OFF]", "   Sound (if available) [ON]"}},
        {10, [] { library_settings.fg = 15; },
         {"   Forground Color [0]", "   Forground Color [1]"}},
        // A colour from the command line outside 0-15 comes back into range.
        {11, [] { library_settings.bg = -3; },
         {"   Background Color [14]", "   Background Color [15]"}},
        {12, nullptr,
         {"   Match background to style_Normal [NO]", "   Match background to style_Normal [YES]"}},
        {13, nullptr,
         {"   Set attributes for style: Emphasis [526]",
          "   Set attributes for style: Preformatted [768]"}},
    };
    for (const auto &c : cases) {
        screen_size(80, 25);
        screens.clear();
        if (c.before) c.before();
        menu(to_row(c.row) + times(c.lines.size(), 10) + std::vector<library_key_code>{ESC});
        for (size_t i = 0; i < c.lines.size(); i++)
            EXPECT_EQ(line(size_t(c.row - 4) + i + 1, c.row), c.lines[i]) << "row " << c.row;
    }
}

TEST_F(ConfigMenu, StyleColoursFlagsAndLocksCountAsDocumented) {
    struct {
        style_word start;
        int32_t row;
        size_t presses;
        style_word after;
        const char *line;  // the row after the last press, or none
    } cases[] = {
        {0x20F, 14, 1, 0x300, "    Default foreground color 0"},
        {0x20F, 14, 2, 0x200, "    Foreground color 0"},
        {0x20E, 14, 1, 0x20F, "    Foreground color 15"},
        {0x1F0, 15, 1, 0x300, "    Default background color 0"},
        {0x300, 15, 1, 0x100, "    Background color 0"},
        {0x300, 16, 1, 0x4300, nullptr},
        {0x7300, 17, 1, 0x5300, nullptr},
        {0x300, 18, 1, 0x1300, nullptr},
        {0x20E, 19, 1, 0x1020E, nullptr},
        {0x3020E, 19, 1, 0x10020E, nullptr},
        {0x72020E, 19, 1, 0x73020E, "    Force high intensity (LOCKED)"},
        {0x73020E, 19, 1, 0x20E, "    Force high intensity"},
        {0x20E, 19, 32, 0x20E, nullptr},
        {0x7FFF, 19, 32, 0x7FFF, nullptr},
        // A word with bits above the locks starts its locks again from none.
        {0x80000300, 19, 1, 0x300, nullptr},
    };
    for (const auto &c : cases) {
        screen_size(80, 25);
        screens.clear();
        default_style_words[0] = current_style_words[0] = c.start;
        menu(to_row(c.row) + times(c.presses, ENTER) + std::vector<library_key_code>{ESC});
        EXPECT_EQ(default_style_words[0], c.after) << std::hex << c.start << " row " << c.row;
        EXPECT_EQ(current_style_words[0], c.after);
        const size_t k = size_t(c.row - 4) + c.presses;
        const int32_t shown_row = c.row == 19 ? 16 : c.row;
        if (c.line) {
            EXPECT_EQ(line(k, shown_row), c.line) << std::hex << c.start;
        }
    }
}

TEST_F(ConfigMenu, LocksShowOnTheirRows) {
    default_style_words[0] = current_style_words[0] = 0x73020E;
    menu({ESC});
    for (int32_t row = 14; row <= 18; row++) {
        const std::string shown = line(0, row);
        EXPECT_EQ(shown.substr(shown.size() - 8), "(LOCKED)") << shown;
    }
}

TEST_F(ConfigMenu, ApplyGivesEveryWindowFreshAttributesAndGridsStayReversed) {
    library_settings.revgrid = 1;
    winid_t buffer = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 1);
    winid_t grid =
        glk_window_open(buffer, winmethod_Above | winmethod_Fixed, 1, wintype_TextGrid, 2);
    ASSERT_TRUE(buffer && grid);
    glk_stylehint_set(wintype_AllTypes, style_Emphasized, stylehint_TextColor, 0xFF0000);
    default_style_words[style_Header] = 0x4C;
    menu({UP, UP, ENTER, ESC});
    for (int s = 0; s < style_count; s++) EXPECT_EQ(current_style_words[s], default_style_words[s]);
    for (winid_t win = glk_window_iterate(nullptr, nullptr); win;
         win = glk_window_iterate(win, nullptr)) {
        const text_attribute *table =
            win == grid ? grid_style_attributes : buffer_style_attributes;
        for (int s = 0; s < style_count; s++) EXPECT_EQ(win->styles[s], table[s]) << win->type;
    }
    EXPECT_EQ(buffer->styles[style_Header], attribute_from_colors(12, 4));
    EXPECT_EQ(grid->styles[style_Header], attribute_from_colors(12, 4) ^ attribute_reverse);
}

TEST_F(ConfigMenu, TheWrittenFileReadsBackToTheSameMenu) {
    tree.file("glk.cfg",
              "HISTORY 50\nWIDTH 100\r\nFOREGROUND 2 \nBINDKEY 7 kill_line\nfoo bar\nSound Off\n");
    library_settings_record &s = library_settings;
    s.ml = 0, s.revgrid = 1, s.border = 1, s.normbg = 0, s.sound = 0;
    s.more = 0, s.fraction = 1, s.percent = 1, s.fg = 12, s.bg = 3, s.gl = 1, s.bl = 0;
    default_style_words[0] = 0x80000300;  // negative as a signed number
    default_style_words[1] = 0x73020E;
    default_style_words[10] = 0x26;
    default_style_words[11] = 0x214;
    style_words_copy_defaults();
    ASSERT_GT(binding_add("scroll_to_top", 265), 0);
    ASSERT_GT(binding_add("kill_line", 7), 0);
    const library_settings_record written = s;
    style_word words[style_count];
    std::copy(default_style_words, default_style_words + style_count, words);

    gPromptAnswers.push_back({1, tree.path("glk.cfg")});
    menu({UP, ENTER, ESC});
    ASSERT_EQ(gPromptsSeen.size(), 1u);
    EXPECT_EQ(gPromptsSeen[0].prompt, "Write to file > ");
    EXPECT_EQ(gPromptsSeen[0].offered, "glk.cfg");
    EXPECT_EQ(gPromptsSeen[0].capacity, 99);
    EXPECT_EQ(tree.read("glk.cfg"),
              "BINDKEY 265 scroll_to_top\nBINDKEY 7 kill_line\n"
              "HISTORY 50\nWIDTH 100\r\nfoo bar\n"
              "MESSAGELINE OFF\nREVERSE GRID\nBORDER ON\nDEFAULT BACKGROUND\nSOUND OFF\n"
              "MORE OFF\nFRACT ON\nPERCENT ON\nFOREGROUND 12\nBACKGROUND 3\n"
              "NORMAL 2147484416\nEMPHASIS 7537166\nPREFORMATTED 768\nHEADER 17152\n"
              "SUBHEADER 17152\nALERT 21248\nNOTE 514\nBLOCKQUOTE 4864\nUSER1 4864\nUSER2 38\n"
              "GRIDLINK ON\nBUFFERLINK OFF\nLINK 532\n");
    EXPECT_EQ(tree.entries(), std::vector<std::string>{"glk.cfg"});

    // A fresh start reads it back.
    s = library_settings_record{};
    std::copy(style_initial_words, style_initial_words + style_count, default_style_words);
    bindings_clear();
    std::FILE *file = std::fopen(tree.path("glk.cfg").c_str(), "r");
    ASSERT_NE(file, nullptr);
    config_scan(file);
    std::fclose(file);
    style_words_copy_defaults();
    for (auto field : {&library_settings_record::ml, &library_settings_record::revgrid,
                       &library_settings_record::border, &library_settings_record::normbg,
                       &library_settings_record::sound, &library_settings_record::more,
                       &library_settings_record::fraction, &library_settings_record::percent,
                       &library_settings_record::fg, &library_settings_record::bg,
                       &library_settings_record::gl, &library_settings_record::bl})
        EXPECT_EQ(s.*field, written.*field);
    EXPECT_EQ(s.historylen, 50);
    EXPECT_EQ(s.width, 100);
    for (int i = 0; i < style_count; i++) EXPECT_EQ(default_style_words[i], words[i]) << i;
    ASSERT_EQ(binding_count(), 2);
    EXPECT_EQ(binding_at(0)->key, 265);
    EXPECT_STREQ(binding_at(1)->command.name, "kill_line");

    menu({ESC});
    for (int32_t row = 4; row <= 21; row++) EXPECT_EQ(line(3, row), line(0, row)) << row;
}

// The menu writes the bindings the program has; a BINDKEY line that makes
// none of them is kept byte for byte, in its place among the kept lines:
// one that binds nothing, or a binding from a file other than the one read
// at start-up.
TEST_F(ConfigMenu, BindkeyLinesTheProgramDoesNotHaveAreKeptAsWritten) {
    const std::string kept =
        "BINDKEY 265 no_such_command\n"
        "BINDKEY 266 scroll_to_top \n"  // a trailing blank names no command
        "bindkey 267 Scroll_To_Top\r\n"
        "BINDKEY 268\n"
        "BINDKEY x kill_line\n"
        "HISTORY 9\n"
        "  BINDKEY 300 shell\n"
        "BINDKEY 8 kill_line\n";
    tree.file("glk.cfg", "BINDKEY 7 kill_line\r\n" + kept);
    ASSERT_GT(binding_add("kill_line", 7), 0);
    gPromptAnswers.push_back({1, tree.path("glk.cfg")});
    menu({UP, ENTER, ESC});
    const std::string text = tree.read("glk.cfg");
    const std::string start = "BINDKEY 7 kill_line\n" + kept + "MESSAGELINE ";
    EXPECT_EQ(text.substr(0, start.size()), start) << text;
    EXPECT_EQ(text.substr(text.size() - 10), "\nLINK 516\n") << text;
}

TEST_F(ConfigMenu, AFailedWriteShowsTheMessageAndLeavesTheOldFile) {
    const std::string old_text = "MORE OFF\nHISTORY 9\n";
    struct {
        const char *what;
        std::string target;
        rlim_t size_limit;  // 0: none
    } cases[] = {
        {"a directory", tree.path("cfgdir"), 0},
        {"a missing directory", tree.path("missing/glk.cfg"), 0},
        {"a write cut short", tree.path("glk.cfg"), 64},
    };
    tree.directory("cfgdir");
    tree.file("glk.cfg", old_text);
    for (const auto &c : cases) {
        screen_size(80, 25);
        screens.clear();
        gPromptAnswers.push_back({1, c.target});
        struct rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_IGN);
        if (c.size_limit) {
            struct rlimit small = saved;
            small.rlim_cur = c.size_limit;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        menu({UP, ENTER, 'x', ESC});
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(notice(2), kNotice) << c.what;
        EXPECT_EQ(notice(3), "") << c.what;
    }
    EXPECT_EQ(tree.read("glk.cfg"), old_text);
    EXPECT_EQ(tree.entries(), (std::vector<std::string>{"cfgdir", "glk.cfg"}));
}

TEST_F(ConfigMenu, TheNoticeCoversNoRowOfTheMenu) {
    struct {
        int32_t rows, notice_row;
    } sizes[] = {{25, 22}, {23, 22}, {10, 9}};  // too short for it: the last row
    for (const auto &size : sizes) {
        screen_size(80, size.rows);
        screens.clear();
        gPromptAnswers.push_back({1, tree.path("missing/glk.cfg")});
        menu({UP, ENTER, 'x', ESC});
        EXPECT_EQ(text_at(2, size.notice_row, 0), kNotice) << size.rows << " rows";
        for (int32_t row = 0; row < size.notice_row; row++)
            EXPECT_EQ(line(2, row), line(0, row)) << size.rows << " rows, row " << row;
        if (size.rows > 22) {
            EXPECT_EQ(line(2, 20), "   Apply these settings to all current windows");
        }
    }
}

// The file as it was, by what a write in place or a rename would change.
struct file_identity {
    ino_t inode;
    off_t size;
    timespec modified;
};

file_identity identity_of(const std::string &path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return {info.st_ino, info.st_size, info.st_mtim};
}

void expect_same_file(const file_identity &a, const file_identity &b) {
    EXPECT_EQ(a.inode, b.inode);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.modified.tv_sec, b.modified.tv_sec);
    EXPECT_EQ(a.modified.tv_nsec, b.modified.tv_nsec);
}

// A sparse gigabyte costs no disk; reading it whole took over half a minute
// and four gigabytes of memory, and wrote it back.
TEST_F(ConfigMenu, AHugeFileIsRefusedWithoutBeingRead) {
    const std::string path = tree.path("glk.cfg");
    tree.file("glk.cfg", "HISTORY 7\n");
    ASSERT_EQ(truncate(path.c_str(), off_t(1) << 30), 0);
    const file_identity before = identity_of(path);
    gPromptAnswers.push_back({1, path});
    const auto start = std::chrono::steady_clock::now();
    menu({UP, ENTER, 'x', ESC});
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(notice(2), kNotice);
    EXPECT_LT(taken.count(), 5.0);
    expect_same_file(identity_of(path), before);
    EXPECT_EQ(tree.entries(), std::vector<std::string>{"glk.cfg"});
}

// What reading `text` at start-up gives, from the initial values: the
// settings, the default style words, each key's commands and what was
// echoed.  The text is read as the program reads its file, through a
// stream to its end, so that a text the reader refuses ends the test.  A
// key's commands are its distinct ones in the order first bound, the order
// in which the key tries them: a command bound again answers where it
// first did.
struct read_back {
    library_settings_record settings;
    std::vector<style_word> words;
    std::map<int32_t, std::vector<std::string>> commands;
    std::string echo;
};

read_back read_at_start_up(const std::string &text) {
    library_settings = library_settings_record{};
    std::copy(style_initial_words, style_initial_words + style_count, default_style_words);
    bindings_clear();
    testing::internal::CaptureStdout();
    if (!settings_scan_as_at_start_up(text)) ADD_FAILURE() << "no stream on the text";
    return read_back{library_settings,
                     std::vector<style_word>(default_style_words, default_style_words + style_count),
                     settings_commands_by_key(), testing::internal::GetCapturedStdout()};
}

bool same_meaning(const read_back &a, const read_back &b) {
    return std::memcmp(&a.settings, &b.settings, sizeof a.settings) == 0 && a.words == b.words &&
           a.commands == b.commands;
}

// The reader and the merge agree on what a line is and what it does.  Each
// kind of line, with each line end, in the middle of a file and as its last
// line: after the start-up read and a write, the line is either written
// back with the same meaning or kept as it was, the new file reads as the
// old one did, and a write after a start that read the new file gives it
// again byte for byte.
TEST_F(ConfigMenu, EveryLineIsWrittenBackOrKeptWhateverItsEnd) {
    const struct {
        const char *what;
        std::string line;
        bool kept;
        std::string echo;  // at start-up
    } kinds[] = {
        {"a setting the menu writes", "SOUND OFF", false, ""},
        {"a setting it does not write", "WIDTH 100", true, ""},
        {"a binding of a known command", "BINDKEY 7 setup", false, ""},
        {"a binding of an unknown command", "BINDKEY 8 no_such_command", true,
         "Error: command not matched no_such_command\n"},
        {"a line of the player's own", "# my note", true, "#mynote"},
        {"a setting and the player's text", "MORE OFF # paged", true, "#paged"},
        {"a binding after the player's text", "# BINDKEY 11 kill_line", true, "#"},
    };
    const struct {
        const char *what;
        std::string end;
        bool last;
    } ends[] = {
        {"LF", "\n", false},     {"CR LF", "\r\n", false}, {"lone CR", "\r", false},
        {"LF, last", "\n", true}, {"CR LF, last", "\r\n", true}, {"lone CR, last", "\r", true},
        {"no end, last", "", true},
    };
    for (const auto &k : kinds)
        for (const auto &e : ends) {
            const std::string what = std::string(k.what) + " / " + e.what;
            const std::string line = k.line + e.end;
            const std::string old_text = e.last ? "HISTORY 7\n" + line : line + "HISTORY 7\n";
            const read_back at_start = read_at_start_up(old_text);
            EXPECT_EQ(at_start.echo, k.echo) << what;
            const std::string bindings = settings_bindings_text();
            const std::string kept = k.kept ? k.line + (e.end.empty() ? "\n" : e.end) : "";
            std::string merged;
            ASSERT_TRUE(settings_merged(old_text, &merged)) << what;
            EXPECT_EQ(merged, bindings + (e.last ? "HISTORY 7\n" + kept : kept + "HISTORY 7\n") +
                                  settings_menu_text())
                << what;
            EXPECT_TRUE(same_meaning(read_at_start_up(merged), at_start)) << what;
            std::string again;
            EXPECT_TRUE(settings_merged(merged, &again)) << what;
            EXPECT_EQ(again, merged) << what;
        }
}

// The file of the report, written from the menu: the binding made at
// start-up is written back, the rest kept as it was.
TEST_F(ConfigMenu, ABindingEndedByALoneCrIsMadeAndWrittenBack) {
    tree.file("glk.cfg", "BINDKEY 7 setup\rHISTORY 7\n# my note\n");
    const read_back at_start = read_at_start_up(tree.read("glk.cfg"));
    EXPECT_EQ(at_start.echo, "#mynote");
    EXPECT_EQ(at_start.settings.historylen, 7);
    gPromptAnswers.push_back({1, tree.path("glk.cfg")});
    menu({UP, ENTER, ESC});
    const std::string text = tree.read("glk.cfg");
    EXPECT_EQ(text.rfind("BINDKEY 7 setup\nHISTORY 7\n# my note\nMESSAGELINE ", 0), 0u) << text;
}

// A settings file through writes from the menu, each after a fresh start
// that read it as the program does: what each start read (one more after
// the last write), whether each write was made, and the text read through
// the name after each.
struct session {
    std::vector<read_back> starts;
    std::vector<bool> written;
    std::vector<std::string> texts;
};

class ConfigMenuWrites : public ConfigMenu {
protected:
    // Each write comes after the keys `change`, given to the menu from its
    // first row.
    session write_after_starts(const temp_tree &dir, const std::string &name, int writes,
                               const std::vector<library_key_code> &change) {
        session run;
        for (int i = 0;; i++) {
            run.starts.push_back(read_at_start_up(dir.read(name)));
            if (i == writes) return run;
            screens.clear();
            gPromptAnswers.push_back({1, dir.path(name)});
            // 'x' takes down the notice of a failed write.
            menu(change + std::vector<library_key_code>{UP, ENTER, 'x', ESC});
            run.written.push_back(notice(change.size() + 2) != kNotice);
            run.texts.push_back(dir.read(name));
        }
    }

    // What a key runs in a buffer window awaiting a line, where the line
    // editor's commands answer as well as the global ones.
    key_handler answer_in_line_input(library_key_code key) {
        winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 1);
        char line[16];
        glk_request_line_event(win, line, sizeof line, 0);
        const key_handler handler = window_key_lookup(win, key).handler;
        glk_cancel_line_event(win, nullptr);
        glk_window_close(win, nullptr);
        return handler;
    }
};

bool is_link(const std::string &path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A file within the reader's limit by less than the menu's settings take:
// notes, and a setting the menu does not write.
constexpr size_t kNearLimit = 1048523;

std::string notes_near_the_limit() {
    std::string text = "HISTORY 50\n";
    while (text.size() < kNearLimit) text += "# a note on these settings\n";
    text.resize(kNearLimit - 1);
    return text + "\n";
}

// What players met: a key that came to run another command, a file that
// grew at each write, a write the next start refused, a link replaced by a
// plain file; and a setting changed in the menu that a kept line also
// sets.  Each case starts in a fresh directory.
TEST_F(ConfigMenuWrites, WritesAfterRestartsKeepTheKeysTheSizeTheStartAndTheLinks) {
    const std::string near_limit = notes_near_the_limit();
    ASSERT_GT(near_limit.size() + settings_menu_text().size(), kSettingsFileLimit);
    const struct {
        const char *what;
        std::function<void(const temp_tree &)> make;
        std::vector<library_key_code> change;  // before each write
        int writes;
        bool written;
        std::function<void(const temp_tree &, const session &)> check;
    } cases[] = {
        {"a binding noted below the one that answers first",
         [](const temp_tree &dir) {
             dir.file("glk.cfg", "BINDKEY 11 setup\n# BINDKEY 11 kill_line\n");
         },
         {}, 1, true,
         [this](const temp_tree &, const session &run) {
             const std::map<int32_t, std::vector<std::string>> commands{
                 {11, {"setup", "kill_line"}}};
             EXPECT_EQ(run.starts[0].commands, commands);
             EXPECT_EQ(run.starts[1].commands, run.starts[0].commands);
             EXPECT_EQ(answer_in_line_input(11), &setup);
         }},
        {"a kept line that binds a key",
         [](const temp_tree &dir) { dir.file("glk.cfg", "WIDTH 100 BINDKEY 7 setup\n"); }, {}, 3,
         true,
         [](const temp_tree &, const session &run) {
             EXPECT_EQ(run.texts[1], run.texts[0]);
             EXPECT_EQ(run.texts[2], run.texts[1]);
             EXPECT_TRUE(same_meaning(run.starts[3], run.starts[0]));
         }},
        {"a file the menu's settings would take over the limit",
         [&](const temp_tree &dir) { dir.file("glk.cfg", near_limit); }, {}, 1, false,
         [&](const temp_tree &dir, const session &run) {
             EXPECT_TRUE(run.texts[0] == near_limit);  // not printed: a megabyte
             EXPECT_EQ(run.starts[1].settings.historylen, 50);
             EXPECT_EQ(dir.entries(), std::vector<std::string>{"glk.cfg"});
         }},
        {"a link to a file not there yet",
         [](const temp_tree &dir) {
             ASSERT_EQ(symlink("real.cfg", dir.path("glk.cfg").c_str()), 0);
         },
         {}, 1, true,
         [](const temp_tree &dir, const session &) {
             EXPECT_TRUE(is_link(dir.path("glk.cfg")));
             EXPECT_EQ(dir.read("real.cfg"), settings_menu_text());
         }},
        // Each relative target is taken from its own link's directory.
        {"a chain of links, the last not there yet",
         [](const temp_tree &dir) {
             dir.directory("sub");
             ASSERT_EQ(symlink("sub/next.cfg", dir.path("glk.cfg").c_str()), 0);
             ASSERT_EQ(symlink("../real.cfg", dir.path("sub/next.cfg").c_str()), 0);
         },
         {}, 1, true,
         [](const temp_tree &dir, const session &) {
             EXPECT_TRUE(is_link(dir.path("glk.cfg")) && is_link(dir.path("sub/next.cfg")));
             EXPECT_EQ(dir.read("real.cfg"), settings_menu_text());
             EXPECT_EQ(dir.entries(), (std::vector<std::string>{"glk.cfg", "real.cfg", "sub"}));
         }},
        {"a loop of links",
         [](const temp_tree &dir) {
             ASSERT_EQ(symlink("loop.cfg", dir.path("glk.cfg").c_str()), 0);
             ASSERT_EQ(symlink("glk.cfg", dir.path("loop.cfg").c_str()), 0);
         },
         {}, 1, false,
         [](const temp_tree &dir, const session &) {
             EXPECT_TRUE(is_link(dir.path("glk.cfg")) && is_link(dir.path("loop.cfg")));
             EXPECT_EQ(dir.entries(), (std::vector<std::string>{"glk.cfg", "loop.cfg"}));
         }},
        // Enter on the first row turns the message line back on.
        {"a setting changed in the menu and set on a kept line",
         [](const temp_tree &dir) { dir.file("glk.cfg", "MESSAGELINE OFF # no room\n"); },
         {ENTER}, 1, true,
         [](const temp_tree &, const session &run) {
             EXPECT_EQ(run.starts[0].settings.ml, 0);
             EXPECT_EQ(run.starts[1].settings.ml, 1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        temp_tree dir;
        c.make(dir);
        const session run = write_after_starts(dir, "glk.cfg", c.writes, c.change);
        EXPECT_EQ(run.written, std::vector<bool>(size_t(c.writes), c.written));
        c.check(dir, run);
    }
}

using ConfigMenuDeathTest = ConfigMenu;

// The writer never writes a file that the start-up reader refuses.  An old
// file the reader takes is written when it merges into a text within the
// reader's limit, to the byte, and is left unchanged when the text would be
// a byte larger; a file the reader refuses is refused before it is read.
TEST_F(ConfigMenuDeathTest, TheWriterTakesTheSizesTheReaderTakes) {
    const std::string path = tree.path("glk.cfg");
    const size_t menu_size = settings_menu_text().size();
    const struct {
        size_t size;
        bool written;
    } cases[] = {
        {kSettingsFileLimit - menu_size, true},
        {kSettingsFileLimit - menu_size + 1, false},
        {kSettingsFileLimit, false},
        {kSettingsFileLimit + 1, false},
    };
    auto scan_file = [&] {
        std::FILE *file = std::fopen(path.c_str(), "r");
        if (file) config_scan(file);
        return file && std::fclose(file) == 0;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        std::string text = "HISTORY 7\n";
        text.resize(c.size, '\n');
        tree.file("glk.cfg", text);
        if (c.size <= kSettingsFileLimit) {
            EXPECT_TRUE(scan_file() && library_settings.historylen == 7);
        } else {
            EXPECT_EXIT(_exit(scan_file() ? 0 : 1), ::testing::ExitedWithCode(2), "could not be read");
        }
        const file_identity before = identity_of(path);
        EXPECT_EQ(settings_file_write(path.c_str()), c.written ? 1 : 0);
        if (c.written) {
            EXPECT_TRUE(tree.read("glk.cfg") == text + settings_menu_text());  // a megabyte
            EXPECT_EQ(identity_of(path).size, off_t(kSettingsFileLimit));
            library_settings.historylen = 0;
            EXPECT_TRUE(scan_file() && library_settings.historylen == 7);
        } else {
            expect_same_file(identity_of(path), before);
        }
        EXPECT_EQ(tree.entries(), std::vector<std::string>{"glk.cfg"});
    }
}

// Names that are not regular files: a device gives bytes without end, a
// FIFO waits for a writer.  Each is refused before it is read, with the
// message, and stays what it was.  Every case runs in a child process that
// an alarm ends, so reading without end fails the test instead of stalling
// it; as root the child runs as the user nobody, so that a write that got
// through could never replace a device node in /dev.
TEST_F(ConfigMenuDeathTest, DevicesAndFifosAreRefusedUntouched) {
    tree.file("glk.cfg", "MORE OFF\n");
    ASSERT_EQ(mkfifo(tree.path("fifo").c_str(), 0666), 0);
    chmod(tree.path("fifo").c_str(), 0666);  // whatever the umask: anyone may write
    ASSERT_EQ(symlink("/dev/zero", tree.path("zero.cfg").c_str()), 0);
    chmod(tree.root.c_str(), 0777);
    const std::string targets[] = {"/dev/zero", "/dev/full", tree.path("fifo"),
                                   tree.path("zero.cfg")};
    for (const std::string &target : targets) {
        EXPECT_EXIT(
            {
                alarm(5);
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
                screens.clear();
                gPromptAnswers.push_back({1, target});
                menu({UP, ENTER, 'x', ESC});
                _exit(notice(2) == kNotice ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << target;
    }
    struct stat info;
    for (const char *device : {"/dev/zero", "/dev/full"})
        EXPECT_TRUE(stat(device, &info) == 0 && S_ISCHR(info.st_mode)) << device;
    EXPECT_TRUE(lstat(tree.path("fifo").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_EQ(tree.read("glk.cfg"), "MORE OFF\n");
    EXPECT_EQ(tree.entries(), (std::vector<std::string>{"fifo", "glk.cfg", "zero.cfg"}));
}


// A file its owner made read-only, in a directory anyone may write to (where
// a rename alone would replace it).  Root writes anywhere, so as root the
// attempt runs as the user nobody in a child process.
TEST_F(ConfigMenuDeathTest, AReadOnlySettingsFileStaysAsItWas) {
    const std::string old_text = "MORE OFF\n";
    tree.file("glk.cfg", old_text);
    chmod(tree.path("glk.cfg").c_str(), 0444);
    chmod(tree.root.c_str(), 0777);
    auto refused = [&] {
        gPromptAnswers.push_back({1, tree.path("glk.cfg")});
        menu({UP, ENTER, 'x', ESC});
        return notice(2) == kNotice && tree.read("glk.cfg") == old_text &&
               tree.entries() == std::vector<std::string>{"glk.cfg"};
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(refused());
        return;
    }
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            _exit(refused() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ConfigMenu, ColoursBelowZeroAreWrittenAsTheColoursTheyDrawIn) {
    library_settings.fg = -5;
    library_settings.bg = 20;
    gPromptAnswers.push_back({1, tree.path("glk.cfg")});
    menu({UP, ENTER, ESC});
    const std::string text = tree.read("glk.cfg");
    EXPECT_NE(text.find("\nFOREGROUND 11\nBACKGROUND 20\n"), std::string::npos) << text;
}

TEST_F(ConfigMenu, ASymbolicLinkStaysAndTheFileItNamesIsReplaced) {
    tree.file("real.cfg", "HISTORY 7\n");
    ASSERT_EQ(symlink("real.cfg", tree.path("glk.cfg").c_str()), 0);
    gPromptAnswers.push_back({1, tree.path("glk.cfg")});
    menu({UP, ENTER, ESC});
    struct stat info;
    ASSERT_EQ(lstat(tree.path("glk.cfg").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(tree.read("real.cfg").rfind("HISTORY 7\nMESSAGELINE ON\n", 0), 0u);
}

TEST_F(ConfigMenu, TheNameOfferedAndACancelledOrEmptyName) {
    char *saved = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(tree.root.c_str()), 0);
    struct {
        const char *glkcfg;
        prompt_answer answer;
        std::string offered;
        std::vector<std::string> files;
    } cases[] = {
        {nullptr, {0, "glk.cfg"}, "glk.cfg", {}},
        {nullptr, {1, ""}, "glk.cfg", {}},
        {"mine.cfg", {1, "mine.cfg"}, "mine.cfg", {"mine.cfg"}},
        {nullptr, {1, "glk.cfg"}, "glk.cfg", {"glk.cfg", "mine.cfg"}},
    };
    // A name longer than the usual 99 characters is offered whole.
    std::string long_name(150, 'n');
    for (const auto &c : cases) {
        gPromptsSeen.clear();
        if (c.glkcfg) setenv("GLKCFG", c.glkcfg, 1);
        else unsetenv("GLKCFG");
        gPromptAnswers.push_back(c.answer);
        menu({UP, ENTER, ESC});
        ASSERT_EQ(gPromptsSeen.size(), 1u);
        EXPECT_EQ(gPromptsSeen[0].offered, c.offered);
        EXPECT_EQ(tree.entries(), c.files);
    }
    setenv("GLKCFG", long_name.c_str(), 1);
    gPromptsSeen.clear();
    menu({UP, ENTER, ESC});
    EXPECT_EQ(gPromptsSeen[0].offered, long_name);
    EXPECT_EQ(gPromptsSeen[0].capacity, 150);
    unsetenv("GLKCFG");
    EXPECT_EQ(chdir(saved), 0);
    free(saved);
}

TEST_F(ConfigMenu, KeysMoveTheSelectionWrappingAndOthersAreIgnored) {
    menu({'p', 'n', 'N', DOWN, 'P', UP, 'x', 0, 'q'});
    const int32_t rows[] = {4, 21, 4, 5, 6, 5, 4, 4, 4};
    for (size_t k = 0; k < 9; k++) EXPECT_EQ(row_with(k, 1, '>'), rows[k]) << "key " << k;
    size_t clears = 0;
    for (const std::string &call : fake_screen().calls) clears += call == "screen_clear";
    EXPECT_EQ(clears, 8u);  // the first drawing, six moves, and leaving
}

TEST_F(ConfigMenu, SmallScreensStayInside) {
    struct {
        int32_t columns, rows;
    } sizes[] = {{80, 10}, {20, 25}, {1, 1}};
    for (const auto &size : sizes) {
        screen_size(size.columns, size.rows);
        gPromptAnswers.push_back({1, tree.path("missing/x")});
        menu({DOWN, ENTER, UP, UP, ENTER, 'x', UP, ENTER, 'Q'});
        // The file name prompt is the message line's, which starts its text
        // in column 1: outside a screen one column wide.
        std::erase(fake_screen().violations, "move outside the screen to 0,1");
        std::erase(fake_screen().violations, "drawing outside the screen at 0,1");
        EXPECT_TRUE(fake_screen().violations.empty())
            << size.columns << "x" << size.rows << ": " << fake_screen().violations.front();
        fake_screen().violations.clear();
    }
}

}  // namespace
