/*
 * Supports the setup-screen tests. Line prompts are answered from a script, and key prompts are
 * answered with Escape. A temporary tree is filled through files and a shell mkdir. A fixture
 * resets styles, bindings and the prompt hooks, then copies every row of the fake screen each time
 * a key is read. screen_size installs that copying hook after resetting the fake screen to the new
 * size, and SetUp calls it last. text_at and row_with read the copies by the index of the key
 * read, and TearDown checks that every scripted key was used.
 */
#include "tests/glk/setup/setup_fakes.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/windows/keymaps.h"
#include "tests/support/temp_directory.h"

std::deque<prompt_answer> gPromptAnswers;
// A reference, so prompts recorded by the message line watch show up here without any copying.
std::vector<prompt_seen> &gPromptsSeen = message_line_watch().prompts;

namespace {

// The next scripted answer, or a cancel when none is left.
prompt_answer answer_line(const prompt_seen &) {
    // Code 0 with an empty text is the cancel answer, returned once the scripted queue runs out.
    prompt_answer answer{0, ""};
    if (!gPromptAnswers.empty()) {
        answer = gPromptAnswers.front();
        gPromptAnswers.pop_front();
    }
    return answer;
}

// Every key prompt gets 27, Escape, whatever it asks.
library_key_code answer_key(const prompt_seen &) { return 27; }

}  // namespace

void temp_tree::file(const std::string &relative, const std::string &text) const {
    std::ofstream(path(relative), std::ios::binary) << text;
}

void temp_tree::directory(const std::string &relative) const {
    // mkdir -p also creates missing parent directories, so a nested relative path works in one
    // call.
    std::system(("mkdir -p '" + path(relative) + "'").c_str());
}

std::string temp_tree::read(const std::string &relative) const { return file_contents(path(relative)); }

std::vector<std::string> temp_tree::entries() const {
    std::vector<std::string> names;
    if (DIR *dir = opendir(root.c_str())) {
        while (const dirent *entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, ".."))
                names.push_back(entry->d_name);
        closedir(dir);
    }
    // Sorted so the result does not depend on the order readdir returns names in.
    std::sort(names.begin(), names.end());
    return names;
}

void SetupScreenTest::SetUp() {
    WindowsTest::SetUp();
    // The initial style words become the defaults, then the active words, so no test sees styles
    // changed by an earlier one.
    std::copy(style_initial_words, style_initial_words + style_count, default_style_words);
    style_words_copy_defaults();
    bindings_clear();
    message_line_watch().answer_line = answer_line;
    message_line_watch().answer_key = answer_key;
    gPromptAnswers.clear();
    screen_size(80, 25);
}

void SetupScreenTest::screen_size(int32_t columns, int32_t rows) {
    windows_test_reset(columns, rows);
    // Captures this fixture, so every key read appends one full screen, and screens[k] is what
    // showed before key k.
    fake_screen().on_key_get = [this] {
        std::vector<std::string> shown;
        for (int32_t r = 0; r < fake_screen().rows; r++) shown.push_back(fake_screen_row_text(r));
        screens.push_back(shown);
    };
}

void SetupScreenTest::TearDown() {
    EXPECT_TRUE(fake_screen().keys.empty()) << "keys left unread";
    // Cleared because the hook captures this fixture, which is about to go away.
    fake_screen().on_key_get = nullptr;
    bindings_clear();
    WindowsTest::TearDown();
}

void SetupScreenTest::keys(const std::vector<library_key_code> &scripted) {
    for (library_key_code key : scripted) fake_screen_push_key(key);
}

std::string SetupScreenTest::text_at(size_t k, int32_t row, int32_t column, int32_t width) const {
    // A missing screen or row gives "<no screen>", so a comparison fails with a readable value.
    if (k >= screens.size() || row < 0 || size_t(row) >= screens[k].size()) return "<no screen>";
    std::string text = screens[k][size_t(row)].substr(size_t(column), size_t(width));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int32_t SetupScreenTest::row_with(size_t k, int32_t column, char ch) const {
    if (k >= screens.size()) return -1;
    // Rows are scanned top-down, so the first match wins; -1 means no row has the character there.
    for (size_t r = 0; r < screens[k].size(); r++)
        if (size_t(column) < screens[k][r].size() && screens[k][r][size_t(column)] == ch)
            return int32_t(r);
    return -1;
}
