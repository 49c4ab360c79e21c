// The module player on real libxmp with a module made in the test, over an
// output that offers a free buffer whenever asked and keeps what it got.
#include "drivers/allegro/module_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/drivers/allegro/sound_fixtures.h"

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
    for (int i = 0; i < 200; ++i) {
        module_record *module = load(data);
        ASSERT_NE(module, nullptr);
        module_play(module, i % 2);
        if (i % 3 == 0) module_set_volume(i % 256);
        module_destroy(module);
    }
    done = true;
    pump.join();
    EXPECT_EQ(module_is_playing(), 0);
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

}  // namespace
