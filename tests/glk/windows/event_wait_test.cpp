// The event wait with the fake screen and a hand-moved clock: timer rules,
// the sleep handed to the driver, keys, clicks, the poll, the interrupt path.
#include <gtest/gtest.h>

#include <algorithm>

#include "glk/core/event.h"
#include "glk/core/message.h"
#include "glk/core/settings.h"
#include "glk/core/sound_steps.h"
#include "glk/windows/event_wait.h"
#include "tests/glk/core/events_fakes.h"
#include "tests/support/fake_screen.h"

namespace {

class EventWait : public ::testing::Test {
protected:
    void SetUp() override { event_fakes_reset(); }
    void TearDown() override { sound_steps_install(nullptr); }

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

// Keys whose dispatch completes a character request.
void keys_complete_char_requests() {
    event_fakes().on_key = [](library_key_code key) {
        event_store(evtype_CharInput, nullptr, uint32_t(key), 0);
    };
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
    keys_complete_char_requests();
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
    fake_screen_push_key('x');        // an editing key: no event of its own
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_Timer);
    auto &calls = fake_screen().calls;
    auto dispatched = std::find(calls.begin(), calls.end(), "key_dispatch 120");
    ASSERT_NE(dispatched, calls.end());
    EXPECT_EQ(std::count(dispatched, calls.end(), "key_get"), 0) << "the timer came in the next pass";

    keys_complete_char_requests();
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
    keys_complete_char_requests();
    select();
    EXPECT_EQ(waits(), std::vector<int32_t>{INT32_MAX});
}

TEST_F(EventWait, StepsRunInOrderAroundEachKey) {
    keys_complete_char_requests();
    fake_screen_push_key(0);  // a key outside the vocabulary is ignored
    fake_screen_push_key('k');
    select();
    std::vector<std::string> expected = {
        "windows_update", "buffers_page 0", "focus_input_window", "refresh",
        "cursor_to_focus", "screen_refresh", "screen_draw_cursor", "key_get", "screen_draw_cursor",
        "screen_draw_cursor", "key_get", "screen_draw_cursor", "key_dispatch 107",
        "mouse_pointer_hide", "buffers_trim"};
    EXPECT_EQ(fake_screen().calls, expected);
    EXPECT_FALSE(fake_screen().cursor_shown);
}

TEST_F(EventWait, ClickInAWindowWithAMouseRequest) {
    event_fakes().want_mouse = 1;
    fake_screen_push_click(7, 3);
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_MouseInput);
    EXPECT_EQ(ev.val1, 7u);
    EXPECT_EQ(ev.val2, 3u);
    EXPECT_EQ(count("mouse_pointer_show"), 1);
    EXPECT_FALSE(fake_screen().pointer_shown) << "the pointer is hidden on return";
}

TEST_F(EventWait, ClickThatHitsNothingIsSwallowedAndClearsTheNotice) {
    event_fakes().want_mouse = 1;
    event_fakes().click_hits = 0;
    keys_complete_char_requests();
    message_notice("Macro set");
    fake_screen_push_click(70, 20);
    fake_screen_push_key('z');
    event_t ev = select();
    EXPECT_EQ(ev.type, evtype_CharInput);
    EXPECT_EQ(count("mouse_hit_test"), 1);
    EXPECT_EQ(message_line.length, 0u);
    EXPECT_EQ(fake_screen_row_text(24), std::string(80, ' '));
}

TEST_F(EventWait, WithoutAMouseRequestThePointerStaysHiddenAndNoClickIsRead) {
    keys_complete_char_requests();
    fake_screen_push_click(1, 1);
    fake_screen_push_key('k');
    EXPECT_EQ(select().type, evtype_CharInput);
    EXPECT_EQ(count("mouse_pointer_show"), 0);
    EXPECT_EQ(count("mouse_hit_test"), 0);
}

TEST_F(EventWait, NoticeIsClearedByTheNextKeyButAnErrorReportStays) {
    keys_complete_char_requests();
    message_notice("Macro set");
    fake_screen_push_key('a');
    select();
    EXPECT_EQ(message_line.length, 0u);

    library_error("window_clear: invalid ref");
    fake_screen_push_key('b');
    select();
    EXPECT_NE(fake_screen_row_text(24).find("Glk library error: window_clear: invalid ref"),
              std::string::npos);
}

TEST_F(EventWait, PollNeverReadsKeysNorPages) {
    fake_screen_push_key('a');
    event_t ev{99, nullptr, 1, 1};
    fake_screen().calls.clear();
    glk_select_poll(&ev);
    EXPECT_EQ(ev.type, evtype_None);
    std::vector<std::string> expected = {"windows_update", "cursor_to_focus", "screen_refresh"};
    EXPECT_EQ(fake_screen().calls, expected);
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
    keys_complete_char_requests();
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
