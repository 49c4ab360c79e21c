// The module player on real libxmp with modules made in the test, over an
// output that offers a free buffer whenever asked and keeps what it got.
#include "drivers/allegro/module_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/drivers/allegro/sound_fixtures.h"
#include "tests/support/process_memory.h"

namespace {

constexpr int32_t test_frames = 1024;
constexpr int32_t test_queued = 2;

struct test_output_state {
    int32_t open_answer = test_queued;
    int32_t opens = 0, closes = 0, asked = 0, filled = 0;
    bool open = false;
    std::vector<uint16_t> buffer = std::vector<uint16_t>(test_frames * 2);
    std::vector<bool> silent;  // one entry per filled buffer
};
test_output_state sOut;

int32_t out_open() {
    sOut.opens++;
    sOut.open = sOut.open_answer > 0;
    return sOut.open_answer;
}
void *out_next() {
    sOut.asked++;
    EXPECT_TRUE(sOut.open) << "a buffer was asked for while the stream was closed";
    return sOut.buffer.data();
}
void out_filled() {
    sOut.filled++;
    bool silent = true;
    for (uint16_t w : sOut.buffer) silent = silent && w == 0x8000;
    sOut.silent.push_back(silent);
}
void out_close() {
    sOut.closes++;
    sOut.open = false;
}

const module_output sOutput = {44100, test_frames, out_open, out_next, out_filled, out_close};

class ModulePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        sOut = test_output_state{};
        module_player_install(&sOutput);
        module_set_volume(255);
    }
    void TearDown() override { module_player_stop(); }

    static module_record *load(const std::vector<uint8_t> &data) {
        return module_load(data.data(), uint32_t(data.size()));
    }
    // Refills until the player stops, at most `limit` times; the refills made.
    static int refill_until_done(int limit) {
        int refills = 0;
        while (module_is_playing() && refills < limit) {
            module_player_refill();
            ++refills;
        }
        return refills;
    }
};

TEST_F(ModulePlayer, WithoutLoopingTheRenderEndsAfterTheQueuedBuffers) {
    module_record *module = load(sound_fixtures::module());
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(module_play(module, 0), 1);
    EXPECT_EQ(module_is_playing(), 1);
    int refills = refill_until_done(100);
    EXPECT_LT(refills, 100);
    EXPECT_EQ(module_is_playing(), 0);
    ASSERT_GT(sOut.silent.size(), size_t(test_queued));
    EXPECT_FALSE(sOut.silent.front()) << "the module sounds";
    EXPECT_TRUE(sOut.silent.back());
    EXPECT_TRUE(sOut.silent[sOut.silent.size() - test_queued]) << "silence fills the queue after the end";

    // Played again it starts from the beginning and ends again.
    ASSERT_EQ(module_play(module, 0), 1);
    EXPECT_LT(refill_until_done(100), 100);
    module_destroy(module);
}

// Around a shell escape the stream closes; the module goes on from its
// place in a new one, so the whole song still takes as many buffers.
TEST_F(ModulePlayer, SuspendingKeepsTheModulesPlace) {
    module_record *module = load(sound_fixtures::module());
    ASSERT_EQ(module_play(module, 0), 1);
    refill_until_done(100);
    int whole_song = sOut.filled;
    module_destroy(module);

    sOut = test_output_state{};
    module = load(sound_fixtures::module());
    ASSERT_EQ(module_play(module, 0), 1);
    module_player_refill();
    module_player_suspend();
    EXPECT_EQ(sOut.closes, 1);
    module_player_refill();
    EXPECT_EQ(sOut.filled, module_refill_limit);
    EXPECT_EQ(module_is_playing(), 1);
    module_player_resume();
    EXPECT_EQ(sOut.opens, 2);
    refill_until_done(100);
    EXPECT_EQ(sOut.filled, whole_song);
    module_destroy(module);
}

TEST_F(ModulePlayer, WithLoopingItKeepsGoing) {
    module_record *module = load(sound_fixtures::module());
    ASSERT_EQ(module_play(module, 1), 1);
    EXPECT_EQ(refill_until_done(100), 100);  // 800 buffers, twenty times the song
    EXPECT_EQ(module_is_playing(), 1);
    module_destroy(module);
}

TEST_F(ModulePlayer, DestroyingTheModulePlayingStopsThePump) {
    module_record *other = load(sound_fixtures::module());
    module_record *module = load(sound_fixtures::module());
    ASSERT_EQ(module_play(module, 1), 1);
    module_player_refill();
    module_destroy(other);  // not in the player: it plays on
    EXPECT_EQ(module_is_playing(), 1);
    EXPECT_EQ(sOut.closes, 0);

    module_destroy(module);
    EXPECT_EQ(sOut.closes, 1);
    EXPECT_EQ(module_is_playing(), 0);
    int asked = sOut.asked;
    module_player_refill();
    EXPECT_EQ(sOut.asked, asked);
}

TEST_F(ModulePlayer, ARefillOnAnotherThreadNeverReadsAFreedModule) {
    std::vector<uint8_t> data = sound_fixtures::module();
    std::atomic<bool> done{false};
    std::thread pump([&] {
        while (!done) module_player_refill();
    });
    // Two channels' records of one module, let go of in either order.
    for (int i = 0; i < 200; ++i) {
        module_record *records[] = {load(data), load(data)};
        ASSERT_NE(records[0], nullptr);
        ASSERT_NE(records[1], nullptr);
        module_play(records[i % 2], i % 3 == 0);
        if (i % 3 == 0) module_set_volume(i % 256);
        module_destroy(records[(i / 2) % 2]);
        module_destroy(records[1 - (i / 2) % 2]);
    }
    done = true;
    pump.join();
    EXPECT_EQ(module_is_playing(), 0);
    EXPECT_EQ(module_memory_held(), 0u);
}

TEST_F(ModulePlayer, DataLibxmpCannotReadLoadNothing) {
    std::vector<uint8_t> good = sound_fixtures::module();
    std::vector<uint8_t> junk(2000, 0x5A);
    std::vector<uint8_t> cut(good.begin(), good.begin() + 1000);
    EXPECT_EQ(load(junk), nullptr);
    EXPECT_EQ(load(cut), nullptr);
    EXPECT_EQ(module_load(good.data(), 0), nullptr);
}

TEST_F(ModulePlayer, VolumeZeroRendersSilence) {
    module_record *module = load(sound_fixtures::module());
    module_set_volume(0);
    ASSERT_EQ(module_play(module, 1), 1);
    module_player_refill();
    for (bool silent : sOut.silent) EXPECT_TRUE(silent);
    sOut.silent.clear();
    module_set_volume(255);
    module_player_refill();
    EXPECT_FALSE(sOut.silent.front());
    module_destroy(module);
}

// Nothing renders without a stream: a module played once has ended, a
// looping one plays on silently until it is destroyed.
TEST_F(ModulePlayer, WithoutASoundDeviceOnlyALoopingModulePlaysOn) {
    sOut.open_answer = 0;
    module_record *module = load(sound_fixtures::module());
    EXPECT_EQ(module_play(module, 0), 1);
    EXPECT_EQ(module_is_playing(), 0);
    EXPECT_EQ(module_play(module, 1), 1);
    for (int i = 0; i < 3; ++i) {
        module_player_refill();
        EXPECT_EQ(module_is_playing(), 1);
    }
    EXPECT_EQ(sOut.asked, 0);
    module_destroy(module);
    EXPECT_EQ(module_is_playing(), 0);
}

// Songs libxmp reads but cannot walk: with no channels, or no order to
// land on, its player spins without producing sound.
TEST_F(ModulePlayer, SongsThePlayerCannotWalkAreRefused) {
    using sound_fixtures::xm;
    struct {
        const char *what;
        std::vector<uint8_t> data;
        bool loads;
    } cases[] = {
        {"one channel, order 0", xm(1, {0}), true},
        {"skip markers before the first pattern", xm(4, {0xFE, 0, 0xFF}), true},
        {"no channels", xm(0, {1, 0}), false},
        {"no channels, order 0", xm(0, {0}), false},
        {"first order names no pattern", xm(4, {1, 0}), false},
        {"a later order names no pattern", xm(4, {0, 7}), false},
        {"only markers", xm(4, {0xFE, 0xFF}), false},
    };
    for (const auto &c : cases) {
        module_record *module = load(c.data);
        EXPECT_EQ(module != nullptr, c.loads) << c.what;
        module_destroy(module);
    }
}

// However little a module's ticks give, one refill renders a bounded number
// of them: a buffer that needs more than the limit ends the module.
TEST_F(ModulePlayer, ABufferThatTakesTooManyTicksEndsTheModule) {
    // The test module's ticks are 882 frames at 44.1 kHz (tempo 125).
    constexpr int32_t frames = (module_tick_limit + 1) * 882;
    static std::vector<uint16_t> big(frames * 2);
    static int32_t filled = 0;
    static const module_output output = {
        44100, frames, [] { return int32_t(1); }, [] { return static_cast<void *>(big.data()); },
        [] { filled++; }, [] {}};
    module_player_install(&output);
    module_record *module = load(sound_fixtures::module());
    ASSERT_EQ(module_play(module, 1), 1);
    module_player_refill();
    EXPECT_EQ(module_is_playing(), 0);
    EXPECT_EQ(filled, module_refill_limit);
    module_destroy(module);
}

// Channels playing one resource share its module: a channel's play
// restarts it in the player, a channel letting go stops the music only when
// its own play is the one sounding, and the last frees the module.
TEST_F(ModulePlayer, ChannelsPlayingOneResourceShareItsModule) {
    std::vector<uint8_t> data = sound_fixtures::module(3);
    std::vector<module_record *> channels;
    for (int i = 0; i < 5; ++i) channels.push_back(load(data));
    for (module_record *record : channels) ASSERT_NE(record, nullptr);
    const uint64_t one = module_memory_held();
    EXPECT_GT(one, 0u);
    const std::vector<uint8_t> elsewhere = data;  // the same bytes in another resource
    module_record *copy = load(elsewhere);
    EXPECT_EQ(module_memory_held(), 2 * one);
    module_destroy(copy);

    ASSERT_EQ(module_play(channels[1], 0), 1);
    int whole_song = refill_until_done(100);
    ASSERT_EQ(module_play(channels[3], 0), 1);
    EXPECT_EQ(refill_until_done(100), whole_song) << "another channel's play starts it afresh";

    ASSERT_EQ(module_play(channels[0], 1), 1);
    module_player_refill();
    module_destroy(channels[4]);  // not the play sounding
    EXPECT_EQ(module_is_playing(), 1);
    EXPECT_EQ(sOut.closes, 0);
    module_destroy(channels[0]);  // the play sounding
    EXPECT_EQ(module_is_playing(), 0);
    EXPECT_EQ(sOut.closes, 1);
    EXPECT_EQ(module_memory_held(), one) << "three channels still hold it";

    ASSERT_EQ(module_play(channels[2], 0), 1);
    sOut.silent.clear();
    refill_until_done(100);
    ASSERT_FALSE(sOut.silent.empty());
    EXPECT_FALSE(sOut.silent.front()) << "what is left of it still plays";
    for (int i : {1, 2, 3}) module_destroy(channels[size_t(i)]);
    EXPECT_EQ(module_memory_held(), 0u);
}

// What a module holds in libxmp, as the player counts it: its tracks, one
// per channel and pattern, and its samples' points.
TEST_F(ModulePlayer, WhatAModuleHoldsGrowsWithItsTracksAndSamples) {
    const uint64_t small = [] {
        module_record *module = load(sound_fixtures::module());
        const uint64_t held = module_memory_held();
        module_destroy(module);
        return held;
    }();
    EXPECT_GT(small, 0u);
    EXPECT_LT(small, uint64_t(1) << 20);
    const struct {
        const char *what;
        std::vector<uint8_t> data;
        uint64_t at_least, at_most;
    } cases[] = {
        {"a sample of 128 KB, not 32 bytes", sound_fixtures::module(3, 0xFFFF), small + 0x1FFFE - 32,
         small + 0x30000},
        {"16,384 tracks of 256 events", sound_fixtures::xm_most_tracks(), uint64_t(32) << 20,
         uint64_t(40) << 20},
    };
    for (const auto &c : cases) {
        module_record *module = load(c.data);
        ASSERT_NE(module, nullptr) << c.what;
        EXPECT_GE(module_memory_held(), c.at_least) << c.what;
        EXPECT_LE(module_memory_held(), c.at_most) << c.what;
        module_destroy(module);
    }
}

long megabytes(uint64_t bytes) { return long(bytes >> 20); }

// A 2,640-byte module that libxmp expands to 34 MB, on 30 channels and as
// several resources: it is read once per resource, and the modules held
// never pass the limit; a module past it is refused.  Read once per
// channel, it would take 1 GB for the 30 channels.
TEST_F(ModulePlayer, ModulesHeldForManyChannelsStayWithinTheLimit) {
    const std::vector<uint8_t> hostile = sound_fixtures::xm_most_tracks();
    const long before = status_kilobytes("VmRSS:");
    reset_peak_memory();

    std::vector<module_record *> records;
    for (int i = 0; i < 30; ++i) {
        records.push_back(load(hostile));
        ASSERT_NE(records.back(), nullptr);
        ASSERT_EQ(module_play(records.back(), 1), 1);
        module_player_refill();
    }
    const uint64_t one = module_memory_held();
    ASSERT_GT(one, uint64_t(32) << 20) << "the module's tracks are counted";
    const long rise = (status_kilobytes("VmRSS:") - before) / 1024;
    EXPECT_LE(rise, megabytes(one) * 3 / 2 + 16) << "libxmp holds more than the player counts";

    // Other resources with the same bytes: all but the last fit.
    std::vector<std::vector<uint8_t>> resources(module_memory_limit / one, hostile);
    for (size_t i = 0; i < resources.size(); ++i) {
        module_record *record = load(resources[i]);
        EXPECT_EQ(record != nullptr, i + 1 < resources.size()) << "resource " << i;
        if (record) records.push_back(record);
    }
    EXPECT_LE(module_memory_held(), module_memory_limit);
    EXPECT_GT(module_memory_held() + one, module_memory_limit);
    const long peak = (status_kilobytes("VmHWM:") - before) / 1024;
    EXPECT_LT(peak, megabytes(module_memory_limit) + 2 * megabytes(one) + 64);

    for (module_record *record : records) module_destroy(record);
    EXPECT_EQ(module_memory_held(), 0u);
}

}  // namespace
