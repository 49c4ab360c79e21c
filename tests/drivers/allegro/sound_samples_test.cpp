// The shared converted samples, on real Allegro samples made from AIFF
// fixtures (no sound device needed: converting touches only memory).
#include "drivers/allegro/sound_samples.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/drivers/allegro/sound_fixtures.h"

namespace {

SAMPLE *acquire(const std::vector<uint8_t> &data, uint64_t limit) {
    return sound_sample_acquire(data.data(), uint32_t(data.size()), limit);
}

// 150 channels playing one resource hold one conversion; the points held
// for all resources stay within the limit, and what the last user lets go
// of is freed.
TEST(SoundSamples, ChannelsPlayingOneResourceShareItsConversionWithinTheLimit) {
    std::vector<uint8_t> bell = sound_fixtures::aiff_tone(2, 16, 22050, 1000);  // 4000 bytes of points
    std::vector<uint8_t> wind = sound_fixtures::aiff_tone(1, 8, 22050, 3000);   // 3000
    std::vector<uint8_t> same_as_bell = bell;  // another resource with the same bytes
    const uint64_t limit = 8000;

    std::vector<SAMPLE *> channels;
    for (int i = 0; i < 150; ++i) channels.push_back(acquire(bell, limit));
    ASSERT_NE(channels[0], nullptr);
    for (SAMPLE *s : channels) EXPECT_EQ(s, channels[0]);
    EXPECT_EQ(sound_samples_held(), 4000u);

    SAMPLE *w = acquire(wind, limit);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sound_samples_held(), 7000u);
    EXPECT_EQ(acquire(same_as_bell, limit), nullptr) << "4000 more would pass the limit";
    EXPECT_EQ(sound_samples_held(), 7000u);

    for (SAMPLE *s : channels) sound_sample_release(s);
    EXPECT_EQ(sound_samples_held(), 3000u);
    SAMPLE *again = acquire(same_as_bell, limit);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(sound_samples_held(), 7000u);
    sound_sample_release(again);
    sound_sample_release(w);
    EXPECT_EQ(sound_samples_held(), 0u);

    std::vector<uint8_t> refused = sound_fixtures::aiff(1, 8, 22050, 10, {1, 2});  // points cut short
    EXPECT_EQ(acquire(refused, limit), nullptr);
    EXPECT_EQ(sound_samples_held(), 0u);
}

}  // namespace
