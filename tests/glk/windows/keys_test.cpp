// Key maps, key dispatch, bindings and the key commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "glk/core/chars.h"
#include "tests/glk/windows/input_fakes.h"
#include "tests/support/temp_directory.h"

namespace {

// Which keyboard request open_kind makes on the new window: none, a character request or a line
// request into the fixture's buffer.
enum class Request { none, chars, line };

// One row of the window_key_lookup table: how to set up the window, an optional binding to add
// first, the key, and the action the lookup must return.
struct LookupCase {
    glui32 kind;
    Request request;
    // With unseen set, the table expects plain keys such as 'a' and 10 to give textbuf_scroll with
    // argument 10 instead of their editing actions, while 339 and 297 keep the same actions they
    // have without it.
    bool unseen;
    const char *bound;  // command bound to `key` first, or none
    library_key_code key;
    // The expected handler; nullptr means the lookup finds no action, and then the argument is not
    // compared.
    key_handler handler;
    int32_t argument;
};

// Read across the rows: a binding replaces a text buffer's line-editing action for its key ('q'
// bound to kill_line gives textbuf_delete 14), but a character request still gets
// textbuf_accept_key, and a bound accept_key wins even over unseen text. Key 303 has no action in
// a text buffer but reaches exec_command in a grid, and page_down bound in a grid finds nothing.
const LookupCase kLookups[] = {
    {wintype_TextBuffer, Request::line, false, nullptr, 'a', textbuf_insert_key, -1},
    {wintype_TextBuffer, Request::line, false, nullptr, 1, textbuf_move, 5},
    {wintype_TextBuffer, Request::line, false, nullptr, 127, textbuf_delete, 12},
    {wintype_TextBuffer, Request::line, false, nullptr, 21, textbuf_delete, 13},
    {wintype_TextBuffer, Request::line, false, nullptr, 259, textbuf_history, 3},
    {wintype_TextBuffer, Request::line, false, nullptr, 291, set_macro, 2},
    {wintype_TextBuffer, Request::line, false, nullptr, 297, exec_command, 0},
    {wintype_TextBuffer, Request::line, false, nullptr, 339, textbuf_scroll, 9},
    {wintype_TextBuffer, Request::line, false, nullptr, 500, nullptr, 0},
    {wintype_TextBuffer, Request::line, false, nullptr, 303, nullptr, 0},
    {wintype_TextBuffer, Request::line, true, nullptr, 'a', textbuf_scroll, 10},
    {wintype_TextBuffer, Request::line, true, nullptr, 10, textbuf_scroll, 10},
    {wintype_TextBuffer, Request::line, true, nullptr, 339, textbuf_scroll, 9},
    {wintype_TextBuffer, Request::line, true, nullptr, 297, exec_command, 0},
    {wintype_TextBuffer, Request::chars, false, nullptr, 15, textbuf_accept_key, -1},
    {wintype_TextBuffer, Request::chars, false, nullptr, 260, textbuf_accept_key, -1},
    {wintype_TextBuffer, Request::none, false, nullptr, 'a', nullptr, 0},
    {wintype_TextBuffer, Request::none, false, nullptr, 447, textbuf_scroll, 7},
    {wintype_TextBuffer, Request::line, false, "accept_key", 'a', textbuf_accept_key, -1},
    {wintype_TextBuffer, Request::line, true, "accept_key", 'a', textbuf_accept_key, -1},
    {wintype_TextBuffer, Request::line, false, "kill_line", 'q', textbuf_delete, 14},
    {wintype_TextBuffer, Request::chars, false, "kill_line", 'q', textbuf_accept_key, -1},
    {wintype_TextBuffer, Request::none, false, "shell", 'z', shell, 0},
    {wintype_TextGrid, Request::none, false, nullptr, 297, exec_command, 0},
    {wintype_TextGrid, Request::none, false, nullptr, 303, exec_command, 0},
    {wintype_TextGrid, Request::none, false, nullptr, 'a', nullptr, 0},
    {wintype_TextGrid, Request::chars, false, nullptr, 260, textgrid_accept_key, -1},
    {wintype_TextGrid, Request::line, false, nullptr, 'a', textgrid_insert_key, -1},
    {wintype_TextGrid, Request::line, false, nullptr, 262, textgrid_move, 5},
    {wintype_TextGrid, Request::line, false, nullptr, 21, textgrid_delete, 13},
    {wintype_TextGrid, Request::line, false, nullptr, 15, textgrid_arbitrary_key, 0},
    {wintype_TextGrid, Request::line, false, nullptr, 259, nullptr, 0},
    {wintype_TextGrid, Request::line, false, "kill_line", 'q', textgrid_delete, 14},
    {wintype_TextGrid, Request::none, false, "accept_key", 'q', textgrid_accept_key, -1},
    {wintype_TextGrid, Request::none, false, "page_down", 'q', nullptr, 0},
};

// open_kind sets the inherited win and tb only for text buffers, so after a grid is opened they
// still point at whatever they held before.
class Keys : public InputTest {
protected:
    // The single line-input buffer behind every line request the fixture makes; its full size is
    // what is handed to glk_request_line_event.
    char buffer[64] = {};

    // With `unseen`, more text than the window shows is printed first.
    winid_t open_kind(glui32 kind, Request request, bool unseen = false) {
        // A small 40-by-11 screen, so the 40 lines printed for unseen more than fill the window.
        windows_test_reset(40, 11);
        winid_t w = glk_window_open(nullptr, 0, 0, kind, 0);
        // Key dispatch starts at focus_window, so each new window is focused explicitly.
        focus_window = w;
        if (unseen) {
            for (int i = 0; i < 40; i++) glk_put_string_stream(w->stream, const_cast<char *>("text\n"));
            // The update lays the printed lines out before any input request is made.
            windows_update();
        }
        if (kind == wintype_TextBuffer) {
            win = w;
            tb = w->data.textbuf;
        }
        if (request == Request::line) glk_request_line_event(w, buffer, sizeof buffer, 0);
        if (request == Request::chars) glk_request_char_event(w);
        return w;
    }
    // Returns "(none)" when nothing has been posted, so a failed comparison prints that instead of
    // reading back() of an empty vector.
    std::string last_message() const { return gMessages.empty() ? "(none)" : gMessages.back(); }
};

TEST_F(Keys, WindowLookup) {
    for (const LookupCase &c : kLookups) {
        SCOPED_TRACE(std::to_string(c.kind) + " key " + std::to_string(c.key) +
                     (c.bound ? std::string(" bound ") + c.bound : std::string()));
        // binding_add returns the number of bindings held, so the ASSERT_EQ of 1 below also checks
        // that these resets cleared the bindings of earlier rows.
        input_fakes_reset();
        winid_t w = open_kind(c.kind, c.request, c.unseen);
        if (c.bound) {
            ASSERT_EQ(binding_add(c.bound, c.key), 1);
        }
        // The lookup only returns the action; no handler runs, so nothing is typed or posted.
        key_action action = window_key_lookup(w, c.key);
        EXPECT_EQ(action.handler, c.handler);
        if (c.handler) {
            EXPECT_EQ(action.argument, c.argument);
        }
    }
}

TEST_F(Keys, UndefinedKeyIsNamedOnTheMessageLine) {
    open_kind(wintype_TextBuffer, Request::line);
    // Braces give a key by its number: 'a' is inserted, 500 has no action, so the message line
    // names it and no event is stored.
    press("a{500}");
    EXPECT_EQ(typed(), "a");
    EXPECT_EQ(last_message(), "The key <unknown key (500)> is not currently defined.");
    EXPECT_FALSE(event_stored());
    // 303 is undefined in a text buffer, although the table shows a grid maps it to exec_command.
    press("{303}");
    EXPECT_EQ(last_message(), "The key <unknown key (303)> is not currently defined.");
}

TEST_F(Keys, KeyNotTakenByTheFocusGoesToTheNextWindowThatTakesItWhichGetsTheFocus) {
    open_kind(wintype_TextBuffer, Request::none);
    // The grid sits above the main buffer and the second buffer below it; only the lower buffer
    // has a request at first.
    winid_t grid = glk_window_open(win, winmethod_Above | winmethod_Fixed, 2, wintype_TextGrid, 0);
    winid_t other = glk_window_open(win, winmethod_Below | winmethod_Fixed, 3, wintype_TextBuffer, 0);
    glk_request_char_event(other);
    focus_window = win;
    // The focused buffer has no request and does not take 260 (left-arrow), so the key passes to
    // the lower buffer, which completes its character request with keycode_Left and becomes the
    // focus.
    press("{260}");
    EXPECT_EQ(focus_window, other);
    EXPECT_EQ(gEvent.win, other);
    EXPECT_EQ(gEvent.val1, glui32(keycode_Left));

    // The lower buffer's character request is used up, so now only the grid, with its line
    // request, can take 'a'.
    glk_request_line_event(grid, buffer, sizeof buffer, 0);
    focus_window = win;
    press("a");
    EXPECT_EQ(focus_window, grid);

    // Without a focus window the walk starts at the root.
    glk_cancel_line_event(grid, nullptr);
    // The grid's line request was cancelled, so the only taker of 262 (home) is the lower buffer,
    // reached from the root.
    glk_request_char_event(other);
    focus_window = nullptr;
    press("{262}");
    EXPECT_EQ(focus_window, other);
    EXPECT_EQ(gEvent.val1, glui32(keycode_Home));
}

TEST_F(Keys, GlobalMapComesBeforeBindingsAndWindows) {
    open_kind(wintype_TextBuffer, Request::line);
    winid_t other = glk_window_open(win, winmethod_Below | winmethod_Proportional, 50,
                                    wintype_TextBuffer, 0);
    // Key 9 (tab) is bound to insert_key, yet pressing it moves the focus to the other window and
    // types nothing, so the global map answers before the binding.
    ASSERT_GT(binding_add("insert_key", 9), 0);
    focus_window = win;
    press("{9}");
    EXPECT_EQ(focus_window, other);
    EXPECT_EQ(typed(), "");
    // Key 12 is also taken globally; its repaint starts with screen_clear.
    press("{12}");
    EXPECT_TRUE(fake_screen_called("screen_clear"));
}

TEST_F(Keys, KeycodesHandedToHandlers) {
    struct Case {
        library_key_code key;
        glui32 keycode;
    };
    // Several library codes share one Glk keycode (8, 127 and 330 all give keycode_Delete), codes
    // above 255 with no mapping give keycode_Unknown, and codes 0 to 255 pass through unchanged.
    const Case cases[] = {
        {8, keycode_Delete},      {127, keycode_Delete}, {330, keycode_Delete},
        {9, keycode_Tab},         {10, keycode_Return},  {13, keycode_Return},
        {27, keycode_Escape},     {258, keycode_Down},   {259, keycode_Up},
        {260, keycode_Left},      {261, keycode_Right},  {262, keycode_Home},
        {338, keycode_PageDown},  {339, keycode_PageUp}, {358, keycode_End},
        {264, keycode_Unknown},   {500, keycode_Unknown}, {0, 0},
        {'A', 'A'},               {255, 255},            {1, 1},
    };
    for (Case c : cases) EXPECT_EQ(key_to_keycode(c.key), c.keycode) << c.key;
}

TEST_F(Keys, KeyNames) {
    struct Case {
        library_key_code key;
        const char *name;
    };
    // Named keys get words, control codes below 32 get ctrl- and a letter (1 is ctrl-A, 0 is
    // ctrl-@), and codes with no name, negative ones included, become "unknown key (n)".
    const Case cases[] = {
        {8, "backspace"},    {9, "tab"},          {10, "enter"},        {27, "escape"},
        {127, "delete"},     {'a', "a"},          {' ', " "},
        // Characters as window output shows them: PC codes, or printable forms.
        {0xD6, "\x99"},      {0xA4, "\x0F"},      {0xE9, "e"},          {0x80, "\\200"},
        {258, "down-arrow"}, {259, "up-arrow"},   {260, "left-arrow"},  {261, "right-arrow"},
        {262, "home"},       {330, "delete-char"}, {331, "insert-char"}, {338, "page-down"},
        {339, "page-up"},    {358, "end"},        {13, "ctrl-M"},       {1, "ctrl-A"},
        {0, "ctrl-@"},       {264, "unknown key (264)"}, {-5, "unknown key (-5)"},
    };
    for (Case c : cases) EXPECT_STREQ(key_name(c.key), c.name) << c.key;
    // A display that shows Latin-1 names them as they are.
    char_tables_build(1, test_display_map);
    EXPECT_STREQ(key_name(0xE9), "\xE9");
    EXPECT_STREQ(key_name(0xD6), "\xD6");
    // Rebuilt with 0 again, so the tests that follow see the display the earlier cases assumed.
    char_tables_build(0, test_display_map);
}

TEST_F(Keys, BindingsAcceptTheCommandTableNamesOnly) {
    // binding_add returns the running count of bindings: 1, 2, 3.
    EXPECT_EQ(binding_add("undo_line", 'u'), 1);
    EXPECT_EQ(binding_add("get_link", 'g'), 2);
    EXPECT_EQ(binding_add("scroll_to_top", 't'), 3);
    // Only exact command_table names are accepted: a wrong case, a trailing space or an empty name
    // returns 0.
    for (const char *refused : {"undo_input", "screencap", "accept", "more", "Shell", "shell ", ""})
        EXPECT_EQ(binding_add(refused, 'x'), 0) << refused;
    // The refused names added nothing to the three accepted bindings.
    EXPECT_EQ(binding_count(), 3);
    int32_t names = 0;
    // command_table ends at an entry whose name is null; counting up to it pins the table at 40
    // commands.
    for (const command_entry *c = command_table; c->name; c++) names++;
    EXPECT_EQ(names, 40);
}

TEST_F(Keys, ExecuteCommandByName) {
    struct Case {
        Request request;
        const char *typed;
        std::string line;  // after "hello"
        const char *notice;
    };
    // The executor's names are not the binding names: undo_input empties the line although
    // binding_add refuses it, while undo_line, which binding_add accepts, gives "No matching
    // command". insert_key runs with -1 and adds nothing.
    const Case cases[] = {
        {Request::line, "undo_input", "", nullptr},
        {Request::line, "undo_line", "hello", "No matching command"},
        {Request::line, "move_left", "hello", nullptr},
        {Request::line, "insert_key", "hello", nullptr},  // -1 is no character
        {Request::line, "kill", "hello", "No matching command"},
        {Request::line, "", "hello", "No matching command"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        input_fakes_reset();
        open_kind(wintype_TextBuffer, c.request);
        press("hello");
        // The answer is queued before 297 is pressed, so the "Execute Command: " prompt reads it.
        gPromptAnswers.push_back(c.typed);
        press("{297}");
        EXPECT_EQ(gPrompts, std::vector<std::string>{"Execute Command: "});
        EXPECT_EQ(typed(), c.line);
        if (c.notice) {
            EXPECT_EQ(notices(), std::vector<std::string>{c.notice});
        } else {
            EXPECT_TRUE(notices().empty());
        }
    }
    // After the last row the line is still "hello", with the cursor at its end, 5.
    EXPECT_EQ(cursor(), 5);
}

TEST_F(Keys, ExecuteCommandInAGridThroughItsOwnKey) {
    open_kind(wintype_TextGrid, Request::none);
    // 303 opens the command prompt in a grid, and the reveal_codes command sets reveal_codes_mode
    // to 1.
    gPromptAnswers.push_back("reveal_codes");
    press("{303}");
    EXPECT_EQ(gPrompts, std::vector<std::string>{"Execute Command: "});
    EXPECT_EQ(reveal_codes_mode, 1);
}

TEST_F(Keys, ArbitraryKeyByCode) {
    struct Case {
        const char *answer;
        library_key_code key;
    };
    // prompt_keycode reads leading decimal digits: "12ab" gives 12, "x" gives 0, the empty answer
    // gives 32, and 300 is kept although it is above 255.
    for (Case c : {Case{"", 32}, Case{"65", 65}, Case{"x", 0}, Case{"12ab", 12}, Case{"300", 300}}) {
        gPromptAnswers.push_back(c.answer);
        EXPECT_EQ(prompt_keycode(), c.key) << c.answer;
    }
    EXPECT_EQ(gPrompts.back(), "Keycode: ");

    open_kind(wintype_TextBuffer, Request::chars);
    // With a character request, 15 (ctrl-O) finishes the request as itself, as the
    // textbuf_accept_key rows of the lookup table say.
    press("{15}");
    EXPECT_EQ(gEvent.val1, 15u) << "ctrl-O completes a character request as itself";
    glk_request_char_event(win);
    // Running arbitrary_key by name prompts for the code, and 65 completes the character request.
    gPromptAnswers = {"arbitrary_key", "65"};
    press("{297}");
    EXPECT_EQ(gEvent.type, glui32(evtype_CharInput));
    EXPECT_EQ(gEvent.val1, 65u);

    open_kind(wintype_TextBuffer, Request::line);
    gPromptAnswers = {"65"};
    // The first 15 prompts and inserts 65 ('A'); the second finds no queued answer and inserts a
    // space, the 32 that an empty answer gives.
    press("x{15}{15}");
    EXPECT_EQ(typed(), "xA ");
}

TEST_F(Keys, RevealCodesNamesMatchedEntriesAndBindings) {
    open_kind(wintype_TextBuffer, Request::line);
    ASSERT_GT(binding_add("buffer_save", 'q'), 0);
    // 18 turns reveal codes on. Each matched entry is named as a notice and still runs: the second
    // kill_line deletes the "b" that move_left put the cursor on, and the bound buffer_save posts
    // "The mark is not active". Plain inserted characters are not named.
    press("{18}ab{11}{260}{11}q{339}{18}c");
    EXPECT_EQ(typed(), "ac");
    EXPECT_EQ(notices(), (std::vector<std::string>{"kill_line", "move_left", "kill_line",
                                                  "buffer_save", "The mark is not active",
                                                  "page_up", "reveal_codes"}));
}

TEST_F(Keys, ScreenCommandsRepaintAfterwards) {
    open_kind(wintype_TextBuffer, Request::line);
    // Key 296 takes exactly one screen capture.
    press("{296}");
    EXPECT_EQ(fake_screen().captures, 1);
    fake_screen().calls.clear();
    // Key 295's command ends with a repaint, which begins with screen_clear.
    press("{295}");
    EXPECT_TRUE(fake_screen_called("screen_clear"));
}

class Shell : public Keys {
protected:
    // Each test gets its own scratch directory for the scripts and their marker files.
    temp_directory scratch{"vell-shell"};
    // Declared after scratch, so scratch is built first and its path is already set when dir
    // copies it.
    std::string dir = scratch.path;
    void TearDown() override {
        // COMSPEC is set only by these tests, so it is removed before the next test runs.
        unsetenv("COMSPEC");
        Keys::TearDown();
    }
    std::string script(const std::string &name) {
        std::string path = dir + "/" + name;
        // The script creates "<name>.ran" in the scratch directory, so whether that file exists
        // shows whether the script ran.
        std::ofstream(path) << "#!/bin/sh\ntouch " << dir << "/" << name << ".ran\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    bool ran(const std::string &name) { return access((dir + "/" + name + ".ran").c_str(), F_OK) == 0; }
};

TEST_F(Shell, RunsComspecElseShellWithTheTerminalHandedBack) {
    // SHELL is saved here and put back, or unset, at the end of the test.
    const char *saved_shell = std::getenv("SHELL");
    std::string saved = saved_shell ? saved_shell : "";
    open_kind(wintype_TextBuffer, Request::line);
    setenv("COMSPEC", script("comspec").c_str(), 1);
    setenv("SHELL", script("shell").c_str(), 1);
    // With both variables set, key 26 runs the COMSPEC command and leaves the SHELL one alone.
    press("{26}");
    EXPECT_TRUE(ran("comspec"));
    EXPECT_FALSE(ran("shell"));
    std::vector<std::string> &calls = fake_screen().calls;
    auto at = [&](const char *name) { return std::find(calls.begin(), calls.end(), name) - calls.begin(); };
    // The terminal is suspended for the command, resumed after it, and only then cleared for the
    // repaint.
    EXPECT_LT(at("screen_suspend"), at("screen_resume"));
    EXPECT_LT(at("screen_resume"), at("screen_clear"));

    unsetenv("COMSPEC");
    // With COMSPEC gone, the same key falls back to SHELL.
    press("{26}");
    EXPECT_TRUE(ran("shell"));
    // After the command the fake screen is not left suspended.
    EXPECT_FALSE(fake_screen().suspended);
    if (saved_shell) setenv("SHELL", saved.c_str(), 1);
    else unsetenv("SHELL");
}

}  // namespace
