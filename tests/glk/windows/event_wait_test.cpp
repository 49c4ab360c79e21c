// The event wait with the window system on the fake screen and a hand-moved
// clock: timer rules, the sleep handed to the driver, keys, clicks, the
// poll, the interrupt path.
#include <gtest/gtest.h>

#include <algorithm>

#include "glk/core/chars.h"
#include "glk/core/event.h"
#include "glk/core/message.h"
#include "glk/core/settings.h"
#include "glk/core/sound_steps.h"
#include "glk/windows/event_wait.h"
#include "glk/windows/windows.h"
#include "tests/glk/core/events_fakes.h"
#include "tests/support/fake_screen.h"

namespace {

class EventWait : public ::testing::Test {
protected:
    void SetUp() override {
        if (root_window) glk_window_close(root_window, nullptr);
        event_fakes_reset();
        char_tables_init();
        windows_init();
    }
    void TearDown() override {
        sound_steps_install(nullptr);
        if (root_window) glk_window_close(root_window, nullptr);
    }

    event_t select() {
        event_t ev{99, nullptr, 99, 99};
        fake_screen().calls.clear();
        glk_select(&ev);
        return ev;
    }
    // The time limits the wait handed to key_wait, in order.
    std::vector<int32_t> waits() {
        std::vector<int32_t> out;
        for (const std::string &call : fake_screen().calls)
            if (call.rfind("key_wait ", 0) == 0) out.push_back(std::stoi(call.substr(9)));
        return out;
    }
    int count(const std::string &call) {
        auto &calls = fake_screen().calls;
        return int(std::count(calls.begin(), calls.end(), call));
    }
};

// A text buffer (opened once) that waits for a key: the next key read
// completes its character request.
winid_t text_buffer() {
    for (winid_t win = glk_window_iterate(nullptr, nullptr); win; win = glk_window_iterate(win, nullptr))
        if (glk_window_get_type(win) == wintype_TextBuffer) return win;
    return glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
}

winid_t request_char() {
    winid_t win = text_buffer();
    glk_request_char_event(win);
    return win;
}

// A text grid over the top `rows` rows (the rest a text buffer) that waits
// for a click.
winid_t request_mouse(glui32 rows) {
    winid_t grid = glk_window_open(text_buffer(), winmethod_Above | winmethod_Fixed, rows,
                                   wintype_TextGrid, 0);
    glk_request_mouse_event(grid);
    return grid;
}

TEST_F(EventWait, FirstTimerEventComesAtOnceThenOneIntervalAfterTheLast) {
    glk_request_timer_events(1000);
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_Timer);
    EXPECT_EQ(ev.win, nullptr);
    EXPECT_EQ(ev.val1, 0u);
    EXPECT_TRUE(waits().empty()) << "the first event of a run is due at once";

    ev = select();
    EXPECT_EQ(ev.type, evtype_Timer);
    // Due one interval after the last event; the wake-up falls just after.
    EXPECT_EQ(waits(), std::vector<int32_t>{1001});
    EXPECT_EQ(event_fakes().now.seconds, 1001u);

    fake_clock_advance(400);  // the story computed for 0.4 s
    ev = select();
    EXPECT_EQ(ev.type, evtype_Timer);
    EXPECT_EQ(waits(), std::vector<int32_t>{601});
}

TEST_F(EventWait, LongGapGivesOneEventAndTheScheduleRestartsFromIt) {
    glk_request_timer_events(1000);
    select();
    fake_clock_advance(10000);
    EXPECT_EQ(select().type, evtype_Timer);
    EXPECT_TRUE(waits().empty());
    EXPECT_EQ(select().type, evtype_Timer);
    EXPECT_EQ(waits(), std::vector<int32_t>{1001}) << "missed events do not pile up";
}

TEST_F(EventWait, StopAndResumeKeepTheOldSchedule) {
    glk_request_timer_events(1000);
    select();  // at 1000 s; next due at 1001 s
    glk_request_timer_events(0);
    EXPECT_EQ(timer_active, 0);
    request_char();
    fake_screen_push_key('a');
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_CharInput) << "no timer event once stopped";
    EXPECT_TRUE(waits().empty()) << "without a timer the wait blocks in key_get";

    // A new interval takes effect after the next event, which keeps the old
    // due time.
    glk_request_timer_events(200);
    EXPECT_EQ(select().type, evtype_Timer);
    EXPECT_EQ(waits(), std::vector<int32_t>{1001});
    EXPECT_EQ(select().type, evtype_Timer);
    EXPECT_EQ(waits(), std::vector<int32_t>{201});
}

TEST_F(EventWait, NoTimerEventInAPassThatReadAKey) {
    glk_request_timer_events(1000);  // due at once
    fake_screen_push_key('x');        // no window waits for it: no event of its own
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_Timer);
    EXPECT_TRUE(fake_screen().keys.empty());
    EXPECT_EQ(count("key_get"), 1) << "the timer came in the next pass";

    request_char();
    fake_clock_advance(5000);  // overdue, but the key's pass stores no timer event
    fake_screen_push_key('y');
    ev = select();
    EXPECT_EQ(ev.type, evtype_CharInput);
    EXPECT_EQ(ev.val1, uint32_t('y'));
}

TEST_F(EventWait, HugeIntervalsWaitAtMostTheDriversLimit) {
    glk_request_timer_events(0xFFFFFFFFu);
    select();
    event_fakes().now.seconds += 3;  // woken by something else meanwhile
    fake_screen().on_key_wait = [](int32_t) { fake_screen_push_key('q'); };
    request_char();
    select();
    EXPECT_EQ(waits(), std::vector<int32_t>{INT32_MAX});
}

// Delivers `keys` one at a time, each when the wait asks for a key and none
// waits: typed while the program waits, not ahead of it.
void type_while_waiting(std::vector<library_key_code> keys) {
    fake_screen().on_key_get = [keys, next = size_t(0)]() mutable {
        if (fake_screen().keys.empty() && next < keys.size()) fake_screen_push_key(keys[next++]);
    };
}

TEST_F(EventWait, StepsRunInOrderAroundEachKey) {
    glk_set_window(request_char());
    glk_put_string(const_cast<char *>("hi"));
    type_while_waiting({0, 'k'});  // a key outside the vocabulary is ignored
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_CharInput);
    EXPECT_EQ(ev.val1, uint32_t('k'));
    // The windows brought up to date, then the whole screen repainted (the
    // message line last) and presented; then the cursor placed in the
    // window that waits, and each key read between two cursor draws; the
    // pointer hidden at the end.
    const std::vector<std::string> &calls = fake_screen().calls;
    auto find = [&calls](const std::string &call, size_t from) {
        return size_t(std::find(calls.begin() + long(from), calls.end(), call) - calls.begin());
    };
    const size_t update = find("screen_put_char 104", 0);
    const size_t repaint = find("screen_clear", 0);
    const size_t message_row = find("screen_move 24 0", repaint);
    const size_t present = find("screen_refresh", message_row);
    EXPECT_LT(update, repaint);
    ASSERT_LT(present, calls.size());
    const std::vector<std::string> after_repaint(calls.begin() + long(present) + 1, calls.end());
    const std::vector<std::string> expected = {
        "screen_move 0 2", "screen_refresh",
        "screen_draw_cursor", "key_get", "screen_draw_cursor",
        "screen_draw_cursor", "key_get", "screen_draw_cursor",
        "mouse_pointer_hide"};
    EXPECT_EQ(after_repaint, expected);
    EXPECT_FALSE(fake_screen().cursor_shown);
}

// Keys typed ahead (a tool typing a text) are all taken before the screen
// is presented again: presenting it for each would leave the window ever
// further behind.  Once none waits, the screen shows what they did.
TEST_F(EventWait, KeysTypedAheadAreTakenBeforeTheScreenIsPresented) {
    winid_t win = text_buffer();
    char buffer[16] = {};
    glk_request_line_event(win, buffer, sizeof buffer, 0);
    for (library_key_code key : {'a', 'b', 'c'}) fake_screen_push_key(key);
    std::string shown_while_waiting;
    fake_screen().on_key_get = [&] {
        if (!fake_screen().keys.empty()) return;
        shown_while_waiting = fake_screen_row_text(0);
        shown_while_waiting.erase(shown_while_waiting.find_last_not_of(' ') + 1);
        fake_screen_push_key(13);
    };
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_LineInput);
    EXPECT_EQ(std::string(buffer, ev.val1), "abc");
    const std::vector<std::string> &calls = fake_screen().calls;
    std::vector<std::string> reads;
    for (const std::string &call : calls)
        if (call == "key_get" || call == "screen_refresh" || call == "screen_draw_cursor") reads.push_back(call);
    // The repaint's present, the three keys typed ahead, then the present
    // and the cursor around the wait for Return.
    const std::vector<std::string> expected = {
        "screen_refresh", "key_get", "key_get", "key_get",
        "screen_refresh", "screen_draw_cursor", "key_get", "screen_draw_cursor"};
    EXPECT_EQ(reads, expected);
    EXPECT_EQ(shown_while_waiting, "abc");
}

TEST_F(EventWait, ClickInAWindowWithAMouseRequest) {
    winid_t grid = request_mouse(5);
    fake_screen_push_click(7, 3);
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_MouseInput);
    EXPECT_EQ(ev.win, grid);
    EXPECT_EQ(ev.val1, 7u);
    EXPECT_EQ(ev.val2, 3u);
    EXPECT_EQ(count("mouse_pointer_show"), 1);
    EXPECT_FALSE(fake_screen().pointer_shown) << "the pointer is hidden on return";
}

TEST_F(EventWait, ClickThatHitsNothingIsSwallowedAndClearsTheNotice) {
    winid_t grid = request_mouse(5);
    request_char();
    message_notice("Macro set");
    fake_screen_push_click(70, 20);  // below the grid
    fake_screen_push_key('z');
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_CharInput);
    EXPECT_TRUE(fake_screen().clicks.empty()) << "the click was read";
    EXPECT_EQ(grid->mouse_request, 1u) << "and hit no window";
    EXPECT_EQ(message_line.length, 0u);
    EXPECT_EQ(fake_screen_row_text(24), std::string(80, ' '));
}

TEST_F(EventWait, WithoutAMouseRequestThePointerStaysHiddenAndNoClickIsRead) {
    request_char();
    fake_screen_push_click(1, 1);
    fake_screen_push_key('k');
    EXPECT_EQ(select().type, evtype_CharInput);
    EXPECT_EQ(count("mouse_pointer_show"), 0);
    EXPECT_EQ(fake_screen().clicks.size(), 1u);
}

TEST_F(EventWait, NoticeIsClearedByTheNextKeyButAnErrorReportStays) {
    request_char();
    message_notice("Macro set");
    fake_screen_push_key('a');
    select();
    EXPECT_EQ(message_line.length, 0u);

    library_error("window_clear: invalid ref");
    request_char();
    fake_screen_push_key('b');
    select();
    EXPECT_NE(fake_screen_row_text(24).find("Glk library error: window_clear: invalid ref"),
              std::string::npos);
}

TEST_F(EventWait, PollNeverReadsKeysNorPages) {
    glk_set_window(request_char());
    for (int line = 0; line < 30; line++) glk_put_string(const_cast<char *>("more than a page\n"));
    fake_screen_push_key('a');
    event_t ev{99, nullptr, 1, 1};
    fake_screen().calls.clear();
    glk_select_poll(&ev);
    EXPECT_EQ(ev.type, evtype_None);
    // The window brought up to date and the screen presented; the text
    // that went past waits for no page key.
    EXPECT_TRUE(fake_screen_called("screen_put_char 109"));
    EXPECT_EQ(fake_screen().calls.back(), "screen_refresh");
    EXPECT_FALSE(fake_screen_called("key_get"));
    EXPECT_EQ(fake_screen().keys.size(), 1u);

    glk_request_timer_events(500);
    glk_select_poll(&ev);
    EXPECT_EQ(ev.type, evtype_Timer);
    glk_select_poll(&ev);
    EXPECT_EQ(ev.type, evtype_None) << "not due again before the interval";
    fake_clock_advance(501);
    glk_select_poll(&ev);
    EXPECT_EQ(ev.type, evtype_Timer);
    EXPECT_EQ(fake_screen().keys.size(), 1u);
}

TEST_F(EventWait, StoreOutsideAWaitIsDropped) {
    event_t ev{0, nullptr, 0, 0};
    glk_select_poll(&ev);
    event_store(evtype_CharInput, nullptr, 65, 0);
    EXPECT_EQ(ev.type, evtype_None);
}

TEST_F(EventWait, SoundHookIsPolledWhileWaitingForKeys) {
    static int polls;
    polls = 0;
    static const sound_steps sound = {
        .poll = [] {
            if (++polls < 3) return 0;
            event_store(evtype_SoundNotify, nullptr, 5, 9);
            return 1;
        },
        .shutdown = [] {},
    };
    sound_steps_install(&sound);
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_SoundNotify);
    EXPECT_EQ(ev.val2, 9u);
    EXPECT_EQ(waits(), (std::vector<int32_t>{event_sound_poll_ms, event_sound_poll_ms}));

    library_settings.sound = 0;  // with sound off the wait blocks for keys
    request_char();
    fake_screen_push_key('s');
    EXPECT_EQ(select().type, evtype_CharInput);
    EXPECT_TRUE(waits().empty());
}

TEST(TimerArithmetic, AddCarriesMicroseconds) {
    struct {
        timer_time start;
        uint32_t ms;
        timer_time expected;
    } cases[] = {
        {{5, 0}, 1500, {6, 500000}},
        {{5, 999000}, 1, {6, 0}},
        {{5, 600000}, 999, {6, 599000}},
        {{0, 0}, 0xFFFFFFFFu, {4294967, 295000}},
    };
    for (auto &c : cases) {
        timer_time t = c.start;
        timer_add_ms(&t, c.ms);
        EXPECT_EQ(t.seconds, c.expected.seconds) << c.ms;
        EXPECT_EQ(t.microseconds, c.expected.microseconds) << c.ms;
    }
    EXPECT_TRUE(timer_later({6, 0}, {5, 999999}));
    EXPECT_FALSE(timer_later({5, 10}, {5, 10}));
}

using EventWaitDeathTest = EventWait;

TEST_F(EventWaitDeathTest, InterruptRequestEndsTheWaitThroughTheInterruptPath) {
    EXPECT_EXIT(
        {
            fake_screen().on_key_get = [] { event_interrupt_request(); };
            fake_screen_push_key(0);  // the driver's wait ends without a key
            event_t ev;
            glk_select(&ev);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
