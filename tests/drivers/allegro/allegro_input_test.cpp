// Keys and clicks: translation, panning, the waits and click detection.
#include <thread>

#include "drivers/allegro/key_presses.h"
#include "drivers/allegro/keys_translate.h"
#include "glk/core/event.h"
#include "tests/drivers/allegro/allegro_fixture.h"

namespace {

int value_of(int key_number, int character) { return key_number << 8 | character; }

// readkey's key number and character and key_shifts as Allegro gives them
// under X11 (seen with xdotool on Xvfb), and the code each must become.
// Delete carries the character 127 and Tab its tab whatever the modifiers,
// except that Shift and Alt take the character away.
struct x11_row {
    int key, character, shifts;
    library_key_code code;
};

constexpr int kShift = KB_SHIFT_FLAG, kCtrl = KB_CTRL_FLAG, kAlt = KB_ALT_FLAG;
constexpr int kNumLock = KB_NUMLOCK_FLAG, kCapsLock = KB_CAPSLOCK_FLAG;

const x11_row kX11Rows[] = {
    // The special keys.
    {KEY_F1, 0, kAlt, 295},          {KEY_F2, 0, kAlt, 296},
    {KEY_INSERT, 0, kCtrl, 477},     {KEY_INSERT, 0, kAlt, 479},         {KEY_INSERT, 0, kShift, 479},
    {KEY_DEL, 127, kCtrl, 467},      {KEY_DEL, 127, kCtrl | kNumLock | kCapsLock, 467},
    {KEY_INSERT, 0, 0, 331},         {KEY_DEL, 127, 0, 330},             {KEY_DEL, 127, kNumLock, 330},
    {KEY_HOME, 0, 0, 262},           {KEY_END, 0, 0, 358},               {KEY_PGUP, 0, 0, 339},
    {KEY_PGDN, 0, 0, 338},           {KEY_HOME, 0, kCtrl, 447},          {KEY_END, 0, kCtrl, 448},
    {KEY_PGUP, 0, kCtrl, 445},       {KEY_PGDN, 0, kCtrl, 446},          {KEY_UP, 0, kNumLock, 259},
    {KEY_LEFT, 0, 0, 260},           {KEY_DOWN, 0, 0, 258},              {KEY_RIGHT, 0, 0, 261},
    {KEY_UP, 0, kCtrl, 480},         {KEY_LEFT, 0, kCtrl, 443},          {KEY_DOWN, 0, kCtrl, 481},
    {KEY_RIGHT, 0, kCtrl, 444},
    // Tab with Ctrl or Shift is the link chooser's key.
    {KEY_TAB, 9, kCtrl, 482},        {KEY_TAB, 0, kShift, 482},          {KEY_TAB, 0, kShift | kNumLock, 482},
    {KEY_TAB, 0, kCtrl | kShift, 482},
    // Keys of the table with modifiers it does not list keep their
    // character, or give the modifier bits.
    {KEY_DEL, 127, kShift, 127},     {KEY_DEL, 0, kAlt, 4},              {KEY_HOME, 0, kShift, 1},
    {KEY_TAB, 0, kAlt, 4},
    // Keys with a character of their own.
    {KEY_BACKSPACE, 8, 0, 8},        {KEY_BACKSPACE, 8, kCtrl, 8},       {KEY_BACKSPACE, 8, kShift, 8},
    {KEY_BACKSPACE, 0, kAlt, 4},     {KEY_ENTER, 13, 0, 13},             {KEY_ENTER, 13, kCtrl, 13},
    {KEY_ENTER, 13, kShift, 13},     {KEY_ENTER, 0, kAlt, 4},            {KEY_ESC, 27, 0, 27},
    {KEY_ESC, 27, kCtrl, 27},        {KEY_ESC, 27, kShift, 27},          {KEY_ESC, 0, kAlt, 4},
};

library_key_code code_of(int value, int shifts = 0, bool dvorak = false) {
    key_translation t = key_translate(value, shifts, dvorak);
    EXPECT_FALSE(t.pans) << value;
    return t.code;
}

}  // namespace

TEST(AllegroKeys, KeysAsX11GivesThem) {
    for (const x11_row &row : kX11Rows)
        EXPECT_EQ(code_of(value_of(row.key, row.character), row.shifts), row.code)
            << row.key << " " << row.character << " " << row.shifts;
}

TEST(AllegroKeys, EverythingElseGivesItsCharacterOrModifierBits) {
    EXPECT_EQ(code_of(value_of(KEY_A, 'a')), 'a');
    EXPECT_EQ(code_of(value_of(KEY_E, 0xE9)), 0xE9);              // Latin-1 as typed
    EXPECT_EQ(code_of(value_of(KEY_TAB, '\t')), '\t');            // Tab without Ctrl
    EXPECT_EQ(code_of(value_of(KEY_F3, 0)), 0);                   // ignored by the core
    EXPECT_EQ(code_of(value_of(KEY_F5, 0), KB_CTRL_FLAG), 2);     // the code of Ctrl+B
    EXPECT_EQ(code_of(value_of(KEY_F1, 0), KB_ALT_FLAG | KB_SHIFT_FLAG), 5);
    EXPECT_EQ(code_of(value_of(KEY_C, 3), KB_CTRL_FLAG), 3);      // Ctrl+C is a character
}

TEST(AllegroKeys, Dvorak) {
    EXPECT_EQ(code_of(value_of(KEY_Q, 'q'), 0, true), '\'');
    EXPECT_EQ(code_of(value_of(KEY_Q, 'Q'), KB_SHIFT_FLAG, true), '"');
    EXPECT_EQ(code_of(value_of(KEY_MINUS, '-'), 0, true), '[');
    EXPECT_EQ(code_of(value_of(KEY_SLASH, '?'), KB_SHIFT_FLAG, true), 'Z');
    EXPECT_EQ(code_of(value_of(KEY_SLASH, '/'), 0, true), 'z');
    for (int unchanged : {int('1'), int('0'), int('a'), int('M'), int(' '), 13})
        EXPECT_EQ(code_of(value_of(KEY_A, unchanged), 0, true), unchanged) << unchanged;
    EXPECT_EQ(code_of(value_of(KEY_Q, 'q'), 0, false), 'q');
    EXPECT_EQ(code_of(value_of(KEY_LEFT, 0), KB_CTRL_FLAG, true), 443);
}

TEST(AllegroKeys, KeypadDigitsPanUnlessScrollLockIsOn) {
    for (int digit = 1; digit <= 9; digit++) {
        key_translation t = key_translate(value_of(KEY_1_PAD + digit - 1, '0' + digit), KB_NUMLOCK_FLAG, false);
        EXPECT_TRUE(t.pans) << digit;
        EXPECT_EQ(t.pan_character, '0' + digit);
    }
    EXPECT_EQ(code_of(value_of(KEY_8_PAD, '8'), KB_SCROLOCK_FLAG | KB_NUMLOCK_FLAG), '8');
    EXPECT_EQ(code_of(value_of(KEY_0_PAD, '0'), KB_NUMLOCK_FLAG), '0');
    EXPECT_EQ(code_of(value_of(KEY_8, '8')), '8');                 // the main block's 8
}

TEST(AllegroKeys, KeypadWithNumLockOffActsAsTheKeysPrintedOnIt) {
    const struct {
        int key, shifts;
        library_key_code code;
    } cases[] = {
        {KEY_7_PAD, 0, 262}, {KEY_8_PAD, 0, 259}, {KEY_9_PAD, 0, 339}, {KEY_4_PAD, 0, 260},
        {KEY_6_PAD, 0, 261}, {KEY_1_PAD, 0, 358}, {KEY_2_PAD, 0, 258}, {KEY_3_PAD, 0, 338},
        {KEY_0_PAD, 0, 331}, {KEY_DEL_PAD, 0, 330}, {KEY_5_PAD, 0, 0},
        {KEY_7_PAD, KB_CTRL_FLAG, 447}, {KEY_2_PAD, KB_CTRL_FLAG, 481}, {KEY_0_PAD, KB_SHIFT_FLAG, 479},
        {KEY_8_PAD, KB_SCROLOCK_FLAG, 259},
    };
    for (const auto &c : cases) EXPECT_EQ(code_of(value_of(c.key, 0), c.shifts), c.code) << c.key << " " << c.shifts;
}

TEST_F(AllegroDriver, PanningMovesTheViewWithinTheSurface) {
    state.screen_width = 20;
    state.screen_height = 8;
    attach(25, 6);   // 100 x 24 pixels: pan limits 80 and 16
    const struct {
        int character;
        int32_t x, y;
    } steps[] = {
        {'8', 0, 0}, {'4', 0, 0}, {'6', 10, 0}, {'2', 10, 10}, {'2', 10, 16}, {'3', 10, 16},
        {'1', 80, 16}, {'6', 80, 16}, {'9', 80, 0}, {'7', 0, 0}, {'5', 0, 0}, {'3', 0, 16},
    };
    for (const auto &s : steps) {
        allegro_screen_pan(s.character);
        EXPECT_EQ(state.pan_x, s.x) << char(s.character);
        EXPECT_EQ(state.pan_y, s.y) << char(s.character);
    }
}

TEST_F(AllegroDriver, KeyGetSwallowsPansAndForgetsTheLastClear) {
    state.screen_width = 20;
    attach(25, 4);
    driver.screen_background(attribute_from_colors(7, 1));
    driver.screen_clear();
    scripted.keys = {value_of(KEY_6_PAD, '6'), value_of(KEY_HOME, 0)};
    EXPECT_EQ(driver.key_available(), 1);
    EXPECT_EQ(driver.key_get(), library_key_home);
    EXPECT_EQ(state.pan_x, 10);
    EXPECT_EQ(state.last_cleared, -1);
    EXPECT_EQ(driver.key_available(), 0);
}

// Chords pressed and released before the program takes their keys, as a
// tool, a macro or a quick hand sends them: each key goes through Allegro's
// own keyboard path and keeps the modifiers held at its press.
TEST_F(AllegroDriver, AChordReleasedBeforeItsKeyIsReadKeepsItsModifier) {
    allegro_input = allegro_real_input;
    key_presses_install();
    const x11_row chords[] = {
        {KEY_DEL, 127, kCtrl, library_key_ctrl_delete}, {KEY_TAB, 0, kShift, library_key_link_chooser},
        {KEY_TAB, 9, kCtrl, library_key_link_chooser},  {KEY_UP, 0, kCtrl, library_key_ctrl_up},
        {KEY_DEL, 127, 0, library_key_delete},          {KEY_F2, 0, kAlt, 296},
    };
    for (const x11_row &chord : chords) {
        key_shifts = chord.shifts;
        simulate_keypress(value_of(chord.key, chord.character));
        key_shifts = 0;
    }
    for (const x11_row &chord : chords) EXPECT_EQ(driver.key_get(), chord.code) << chord.key;
    EXPECT_EQ(driver.key_available(), 0);
    keyboard_callback = nullptr;
}

// A tool typing a text sends keys far faster than the program takes them:
// every key waits its turn, in order, however many are waiting, while
// Allegro's keyboard thread goes on adding more.
TEST_F(AllegroDriver, EveryKeyWaitsItsTurnHoweverManyArePending) {
    allegro_input = allegro_real_input;
    key_presses_install();
    constexpr int kKeys = 20000;  // the first half alone fills two of the queue's blocks
    auto letter = [](int i) { return 'a' + i % 26; };
    auto press = [&](int i) { return value_of(KEY_A + i % 26, letter(i)); };
    for (int i = 0; i < kKeys / 2; i++) simulate_keypress(press(i));
    std::thread typist([&] {
        for (int i = kKeys / 2; i < kKeys; i++) keyboard_callback(press(i));
    });
    int first_wrong = -1;
    for (int i = 0; i < kKeys; i++)
        if (driver.key_get() != letter(i) && first_wrong < 0) first_wrong = i;
    typist.join();
    EXPECT_EQ(first_wrong, -1);
    EXPECT_EQ(driver.key_available(), 0);
    keyboard_callback = nullptr;
}

TEST_F(AllegroDriver, KeyWaitTakesPansAndWaitsOn) {
    state.screen_height = 8;
    attach(10, 6);   // 24 pixels high: pan limit 16
    scripted.shifts = KB_NUMLOCK_FLAG;
    // A wait with a time limit that finds only a pan ends at its time.
    scripted.keys = {value_of(KEY_2_PAD, '2')};
    EXPECT_EQ(driver.key_wait(20), 0);
    EXPECT_EQ(state.pan_y, 10);
    EXPECT_TRUE(scripted.keys.empty());
    EXPECT_EQ(driver.key_available(), 0);
    // One without a limit goes on past a pan to the key.
    scripted.rests = 0;
    scripted.on_rest = [](int rests) {
        if (rests == 1) scripted.keys.push_back(value_of(KEY_2_PAD, '2'));
        if (rests == 3) scripted.keys.push_back('k');
    };
    EXPECT_EQ(driver.key_wait(-1), 1);
    EXPECT_EQ(scripted.rests, 3);
    EXPECT_EQ(state.pan_y, 16);
    EXPECT_EQ(driver.key_get(), 'k');
}

TEST_F(AllegroDriver, KeyGetRestsWhileWaiting) {
    scripted.on_rest = [](int rests) {
        if (rests == 50) scripted.keys.push_back('x');
    };
    EXPECT_EQ(driver.key_get(), 'x');
    EXPECT_EQ(scripted.rests, 50);
}

TEST_F(AllegroDriver, KeyWaitSleepsUpToItsTime) {
    EXPECT_EQ(driver.key_wait(0), 0);
    EXPECT_EQ(driver.key_wait(20), 0);
    EXPECT_GT(scripted.rests, 0);
    scripted.on_rest = [](int rests) {
        if (rests == 3) scripted.keys.push_back('k');
    };
    scripted.rests = 0;
    EXPECT_EQ(driver.key_wait(-1), 1);
    EXPECT_EQ(driver.key_get(), 'k');
}

TEST_F(AllegroDriver, WaitsEndWhenTheRunIsToEnd) {
    EXPECT_EXIT(
        {
            event_interrupt_request();
            bool ended = driver.key_get() == 0 && driver.key_wait(-1) == 0;
            std::exit(ended ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class AllegroMouse : public AllegroDriver {
protected:
    // A press, then a release after moving by (dx, dy); a poll after each.
    int32_t press_and_release(int dx, int dy) {
        scripted.buttons = 1;
        scripted.dx = 40;   // movement before the press is forgotten
        int32_t first = driver.mouse_click_poll(&click);
        EXPECT_EQ(first, 0);
        scripted.buttons = 0;
        scripted.dx = dx;
        scripted.dy = dy;
        return driver.mouse_click_poll(&click);
    }
    click_record click{};
};

TEST_F(AllegroMouse, AClickMovesAtMostTenCounts) {
    driver.mouse_pointer_show();
    EXPECT_TRUE(scripted.pointer_visible);
    const struct {
        int dx, dy;
        int32_t click;
    } cases[] = {{0, 0, 1}, {10, -10, 1}, {-10, 10, 1}, {11, 0, 0}, {0, -11, 0}, {-11, 11, 0}};
    for (const auto &c : cases) {
        state.click_waiting = false;
        EXPECT_EQ(press_and_release(c.dx, c.dy), c.click) << c.dx << " " << c.dy;
    }
}

TEST_F(AllegroMouse, ClickPositionScalesTheScreenOntoTheGrid) {
    state.screen_width = 20;
    state.screen_height = 8;
    attach(25, 6);
    driver.mouse_pointer_show();
    scripted.x = 10;
    scripted.y = 7;
    ASSERT_EQ(press_and_release(0, 0), 1);
    EXPECT_EQ(click.x, 10);
    EXPECT_EQ(click.y, 7);
    EXPECT_EQ(click.column, 12);   // 10 * 25 div 20
    EXPECT_EQ(click.row, 5);       // 7 * 6 div 8
    EXPECT_EQ(driver.key_get(), library_key_mouse_click);
    EXPECT_EQ(driver.key_available(), 0);
}

TEST_F(AllegroMouse, NoClicksWhileThePointerIsHidden) {
    EXPECT_EQ(press_and_release(0, 0), 0);
    EXPECT_EQ(driver.key_available(), 0);
    driver.mouse_pointer_show();
    EXPECT_EQ(driver.mouse_click_poll(&click), 0);   // the press was never seen
}

TEST_F(AllegroMouse, AWaitingClickSurvivesHideAndShow) {
    driver.mouse_pointer_show();
    ASSERT_EQ(press_and_release(0, 0), 1);
    driver.mouse_pointer_hide();
    EXPECT_FALSE(scripted.pointer_visible);
    EXPECT_EQ(driver.key_available(), 0);
    driver.mouse_pointer_show();
    EXPECT_EQ(driver.key_available(), 1);
    EXPECT_EQ(driver.key_get(), library_key_mouse_click);
}

TEST_F(AllegroMouse, AClickMadeWhileKeyGetWaitsIsReturnedAtOnceAndThePollGivesItOnce) {
    driver.mouse_pointer_show();
    scripted.x = 30;
    scripted.y = 16;
    scripted.on_rest = [](int rests) {
        if (rests == 5) scripted.buttons = 1;
        if (rests == 9) scripted.buttons = 0;
    };
    EXPECT_EQ(driver.key_get(), library_key_mouse_click);
    EXPECT_EQ(scripted.rests, 9);
    ASSERT_EQ(driver.mouse_click_poll(&click), 1);
    EXPECT_EQ(click.x, 30);
    EXPECT_EQ(click.y, 16);
    EXPECT_EQ(driver.mouse_click_poll(&click), 0);
}
