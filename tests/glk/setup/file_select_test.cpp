// The file selector over temporary directory trees, on an 80 x 25 fake
// screen unless a test says otherwise: rows 4-18 show names, row 19 the
// count below, row 20 the name and row 21 the filter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "glk/setup/file_select.h"
#include "glk/setup/paths.h"
#include "tests/glk/setup/setup_fakes.h"

namespace {

// "f07.sav", "f0007.sav": numbered files that sort in number order.
std::string numbered(int i, int digits) {
    char name[32];
    std::snprintf(name, sizeof name, "f%0*d.sav", digits, i);
    return name;
}

struct selection {
    int32_t result;
    std::string name;
};

class FileSelector : public SetupScreenTest {
protected:
    temp_tree tree;

    // Runs the selector on a buffer of `size` bytes holding `typed`, with
    // guard bytes after it that must stay untouched.
    selection run(const std::string &start, const std::string &typed, const char *pattern,
                  const std::vector<library_key_code> &scripted, size_t size = 256,
                  int32_t flags = 0) {
        keys(scripted);
        std::vector<char> buffer(size + 8, 'G');
        std::memcpy(buffer.data(), typed.c_str(), typed.size() + 1);
        const int32_t result =
            file_select_sized(start.c_str(), buffer.data(), size, pattern, flags);
        for (size_t i = size; i < size + 8; i++)
            EXPECT_EQ(buffer[i], 'G') << "written past the buffer";
        return {result, std::string(buffer.data(), strnlen(buffer.data(), size))};
    }

    // The names the file column shows on screen k, top to bottom.
    std::vector<std::string> files_shown(size_t k) const {
        std::vector<std::string> names;
        for (int32_t row = 4; row <= 18; row++)
            if (std::string name = text_at(k, row, 3, 37); !name.empty()) names.push_back(name);
        return names;
    }
};

TEST(Paths, CanonicalFormIsLexicalAndAbsolute) {
    char *cwd = getcwd(nullptr, 0);
    const std::string here = cwd;
    free(cwd);
    struct {
        const char *path;
        std::string canonical;
    } cases[] = {
        {"/a//b/./c/", "/a/b/c"},     {"/a/b/../../..", "/"},  {"/", "/"},
        {"/x/../y/.", "/y"},          {"saves/g.sav", here + "/saves/g.sav"},
        {".", here},                  {"", here},
    };
    for (const auto &c : cases) EXPECT_EQ(path_canonical(c.path), c.canonical) << c.path;
}

TEST_F(FileSelector, ColumnsShowScreenRowsLessTenNamesAndCountTheRest) {
    struct {
        int files;
        size_t shown;
        const char *below;
    } cases[] = {{16, 15, "[1]"}, {14, 14, ""}};
    for (const auto &c : cases) {
        temp_tree t;
        t.directory("sub");
        t.file("other.txt");
        for (int i = 0; i < c.files; i++) t.file(numbered(i, 2));
        screens.clear();
        selection s = run(t.root, "game.sav", "*.sav", {ESC});
        EXPECT_EQ(s.result, 0);
        EXPECT_EQ(s.name, "");
        EXPECT_EQ(text_at(0, 1, 1), t.root);
        EXPECT_EQ(text_at(0, 3, 0, 40), "  Files:");
        EXPECT_EQ(text_at(0, 3, 40), "Directories:");
        EXPECT_EQ(files_shown(0).size(), c.shown);
        EXPECT_EQ(text_at(0, 4, 2, 10), ">f00.sav");
        EXPECT_EQ(text_at(0, 4, 40), ">..");
        EXPECT_EQ(text_at(0, 5, 41), "sub");
        EXPECT_EQ(text_at(0, 19, 20, 6), c.below);
        EXPECT_EQ(text_at(0, 20, 0), " File: game.sav");
        EXPECT_EQ(text_at(0, 21, 0), " Filter: *.sav");
    }
}

TEST_F(FileSelector, MovingThroughFifteenHundredNamesScrollsAndCounts) {
    for (int i = 0; i < 1500; i++) tree.file(numbered(i, 4));
    std::vector<library_key_code> scripted = {TAB, TAB, END};
    for (int i = 0; i < 15; i++) scripted.push_back(UP);
    scripted.push_back(HOME);
    for (int i = 0; i < 15; i++) scripted.push_back(DOWN);
    scripted.push_back(ESC);
    run(tree.root, "", "*", scripted);
    // After End: the last 15 names, 1485 above.
    EXPECT_EQ(text_at(3, 3, 20, 8), "[1485]");
    EXPECT_EQ(text_at(3, 18, 2, 10), ">f1499.sav");
    EXPECT_EQ(text_at(3, 19, 20, 8), "");
    // Up 15 times: the selection passes the top once.
    EXPECT_EQ(text_at(18, 3, 20, 8), "[1484]");
    EXPECT_EQ(text_at(18, 4, 2, 10), ">f1484.sav");
    EXPECT_EQ(text_at(18, 19, 20, 8), "[1]");
    // Home, then down past the last row shown.
    EXPECT_EQ(text_at(19, 4, 2, 10), ">f0000.sav");
    EXPECT_EQ(text_at(19, 19, 20, 8), "[1485]");
    EXPECT_EQ(text_at(34, 3, 20, 8), "[1]");
    EXPECT_EQ(text_at(34, 18, 2, 10), ">f0015.sav");
}

TEST_F(FileSelector, ALetterJumpsToTheNextNameWithItAndWraps) {
    for (const char *d : {"alpha", "tango", "Tulip", "zeta", "tree"}) tree.directory(d);
    // Listed: .. Tulip alpha tango tree zeta (rows 4-9).
    run(tree.root, "", "*", {TAB, TAB, TAB, 't', 't', 't', 't', 'q', 'A', ESC});
    const int32_t expected[] = {4, 5, 7, 8, 5, 5, 6};
    for (size_t k = 0; k < 7; k++) EXPECT_EQ(row_with(3 + k, 40, '>'), expected[k]) << "key " << k;
}

TEST_F(FileSelector, FiltersChooseTheFilesListed) {
    for (const char *f : {"a.sav", "b.txt", "noext", ".hidden"}) tree.file(f);
    struct {
        const char *pattern;
        std::vector<library_key_code> edit;  // typed in the filter field, then Enter
        std::vector<std::string> listed;
        const char *filter;
    } cases[] = {
        {"*.sav", {}, {"a.sav"}, "*.sav"},
        {"*.*", {}, {".hidden", "a.sav", "b.txt"}, "*.*"},
        {"", {}, {".hidden", "a.sav", "b.txt", "noext"}, "*"},
        {"*.sav", {BACKSPACE, BACKSPACE, BACKSPACE, 't', 'x', 't'}, {"b.txt"}, "*.txt"},
        // The filter holds 1023 characters: nothing typed after that counts.
        {"", {END, '.', 's', 'a', 'v'}, {".hidden", "a.sav", "b.txt", "noext"}, nullptr},
    };
    std::string stars(1023, '*');
    cases[4].pattern = stars.c_str();
    for (const auto &c : cases) {
        screens.clear();
        std::vector<library_key_code> scripted = {TAB};
        scripted.insert(scripted.end(), c.edit.begin(), c.edit.end());
        scripted.push_back(ENTER);
        scripted.push_back(ESC);
        run(tree.root, "", c.pattern, scripted);
        const size_t last = screens.size() - 1;
        EXPECT_EQ(files_shown(last), c.listed) << c.pattern;
        if (c.filter) {
            EXPECT_EQ(text_at(last, 21, 0), std::string(" Filter: ") + c.filter);
        }
    }
}

TEST_F(FileSelector, EnterOpensSubdirectoriesAndTakesAChosenFile) {
    tree.directory("saves");
    tree.file("saves/old.sav");
    tree.file("top.sav");
    // Into saves by its name, back up through "..", into it again from the
    // directories column, then the file column's name is accepted.
    selection s = run(tree.root, "saves", "*.sav",
                      {ENTER, TAB, TAB, TAB, ENTER, 's', ENTER, TAB, TAB, TAB, ENTER, ENTER});
    EXPECT_EQ(text_at(1, 1, 1), tree.path("saves"));
    EXPECT_EQ(text_at(1, 20, 0), " File:");
    EXPECT_EQ(files_shown(1), std::vector<std::string>{"old.sav"});
    EXPECT_EQ(text_at(5, 1, 1), tree.root);
    EXPECT_EQ(files_shown(5), std::vector<std::string>{"top.sav"});
    EXPECT_EQ(text_at(7, 1, 1), tree.path("saves"));
    EXPECT_EQ(text_at(11, 20, 0), " File: old.sav");
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.name, tree.path("saves/old.sav"));
}

TEST_F(FileSelector, TypedNamesAreAcceptedAsAbsolutePaths) {
    tree.directory("saves");
    struct {
        const char *typed;
        std::string shown_directory;
        std::string chosen;
    } cases[] = {
        {"saves/game.sav", tree.path("saves"), tree.path("saves/game.sav")},
        // A directory part of ".." keeps the directory shown.
        {"../x.sav", tree.root, tree.path("x.sav")},
        {"new.sav", tree.root, tree.path("new.sav")},
        {"/nowhere/y.sav", "/nowhere", "/nowhere/y.sav"},
    };
    for (const auto &c : cases) {
        screens.clear();
        selection s = run(tree.root, c.typed, "*.sav", {ENTER});
        EXPECT_EQ(text_at(0, 1, 1), c.shown_directory) << c.typed;
        EXPECT_EQ(s.result, 1);
        EXPECT_EQ(s.name, c.chosen);
    }
    // The prompt's start directory "." is the working directory.
    char *cwd = getcwd(nullptr, 0);
    selection s = run(".", "q.sav", "*.sav", {ENTER});
    EXPECT_EQ(s.name, std::string(cwd) + "/q.sav");
    free(cwd);
}

TEST_F(FileSelector, EscapeCancelsWithAnEmptyName) {
    // Enter on an empty name lists the directory again; Escape then cancels.
    selection s = run(tree.root, "", "*", {ENTER, ESC});
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.name, "");
    s = run(tree.root, "kept.sav", "*", {ESC});
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.name, "");
}

TEST_F(FileSelector, TheNameFieldEdits) {
    // ab.sav: Home x -> xab.sav; End Backspace -> xab.sa; Left Left Delete
    // -> xab.a; a control key, Delete (127) and a key above 126 type nothing.
    selection s = run(tree.root, "ab.sav", "*",
                      {HOME, 'x', END, BACKSPACE, LEFT, LEFT, DEL, 1, 127, 200, RIGHT, ENTER});
    EXPECT_EQ(text_at(2, 20, 0), " File: xab.sav");
    EXPECT_EQ(text_at(7, 20, 0), " File: xab.a");
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.name, tree.path("xab.a"));
}

TEST_F(FileSelector, TheNameNeverOutgrowsTheCallersBuffer) {
    tree.file("longname.sav");
    const size_t fits = tree.path("ab.sav").size() + 1;
    // A path that just fits is accepted; one character less of room and it
    // is not: the selector stays open until Escape.
    EXPECT_EQ(run(tree.root, "ab.sav", "*", {ENTER}, fits).result, 1);
    selection s = run(tree.root, "ab.sav", "*", {ENTER, ESC}, fits - 1);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.name, "");

    // Typing stops at the capacity; a listed name too long for it is not
    // taken into the name field.
    screens.clear();
    std::vector<library_key_code> scripted(20, 'a');
    for (library_key_code k : {TAB, TAB, ENTER, ESC}) scripted.push_back(k);
    run(tree.root, "", "*", scripted, 8);
    EXPECT_EQ(text_at(20, 20, 0), " File: aaaaaaa");
    EXPECT_EQ(text_at(23, 20, 0), " File: aaaaaaa");
    EXPECT_EQ(row_with(23, 2, '>'), 4);
}

TEST_F(FileSelector, AnUnreadableDirectoryShowsEmptyListsAndItsKeysDoNothing) {
    selection s = run(tree.path("missing"), "", "*",
                      {TAB, TAB, DOWN, END, HOME, 'a', ENTER, TAB, UP, ENTER, 'z', ESC});
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(text_at(0, 1, 1), tree.path("missing"));
    for (size_t k = 0; k < screens.size(); k++) {
        EXPECT_EQ(files_shown(k), std::vector<std::string>{});
        EXPECT_EQ(row_with(k, 2, '>'), -1);
        EXPECT_EQ(row_with(k, 40, '>'), -1);
    }
}

TEST_F(FileSelector, SmallScreensDrawNoNamesAndStayInside) {
    for (int i = 0; i < 5; i++) tree.file(numbered(i, 2));
    tree.directory("sub");
    struct {
        int32_t columns, rows;
    } sizes[] = {{80, 10}, {80, 6}, {80, 2}, {80, 1}, {8, 25}, {1, 1}};
    for (const auto &size : sizes) {
        screen_size(size.columns, size.rows);
        selection s = run(tree.root, "f01.sav", "*",
                          {TAB, TAB, DOWN, DOWN, END, 'f', UP, HOME, TAB, END, ENTER, 'x', ESC});
        EXPECT_EQ(s.result, 0);
        EXPECT_TRUE(fake_screen().violations.empty())
            << size.columns << "x" << size.rows << ": " << fake_screen().violations.front();
        fake_screen().violations.clear();
    }
}

TEST_F(FileSelector, FlagsChangeWhatTheKeysDo) {
    tree.file("a.sav");
    tree.directory("saves");
    struct {
        int32_t flags;
        const char *typed;
        std::vector<library_key_code> scripted;
        int32_t result;
        std::string chosen;
    } cases[] = {
        // Tab passes over the filter: Enter lands in the file column.
        {file_select_skip_filter, "", {TAB, ENTER, ENTER}, 1, tree.path("a.sav")},
        {file_select_existing_only, "a.sav", {ENTER}, 1, tree.path("a.sav")},
        {file_select_existing_only, "new.sav", {ENTER, ESC}, 0, ""},
        {file_select_fixed_name, "a.sav", {'x', BACKSPACE, ENTER}, 1, tree.path("a.sav")},
        {file_select_no_escape, "a.sav", {ESC, ENTER}, 1, tree.path("a.sav")},
        // Every listing shows the start directory, and Tab passes over the
        // directories column.
        {file_select_start_only, "saves/x.sav", {ENTER}, 1, tree.path("x.sav")},
        {file_select_start_only, "", {TAB, TAB, TAB, 'y', ENTER}, 1, tree.path("y")},
    };
    for (const auto &c : cases) {
        selection s = run(tree.root, c.typed, "*.sav", c.scripted, 256, c.flags);
        EXPECT_EQ(s.result, c.result) << c.flags << " " << c.typed;
        EXPECT_EQ(s.name, c.chosen) << c.flags << " " << c.typed;
    }
}

}  // namespace
