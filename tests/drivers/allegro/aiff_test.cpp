// AIFF samples through the real loader: generated fixtures, whole and
// broken in one field each, held in buffers of exactly their size so a read
// past the resource shows under the sanitizers.
#include <allegro.h>
#include <gtest/gtest.h>

#include "drivers/allegro/aiff_decode.h"
#include "drivers/allegro/aiff_sample.h"
#include "tests/drivers/allegro/sound_fixtures.h"

namespace {

using sound_fixtures::aiff;
using sound_fixtures::aiff_tone;
using sound_fixtures::put_u16;
using sound_fixtures::put_u32;

// The ten rate bytes start at 28: a 12-byte FORM header, 8 bytes of COMM name and size, then
// channels (2), frames (4) and bits (2).
std::vector<uint8_t> with_rate(std::vector<uint8_t> data, std::vector<uint8_t> rate) {
    std::copy(rate.begin(), rate.end(), data.begin() + 28);
    return data;
}

// Copies the four letters without the literal's closing NUL; at() throws instead of writing past
// the end.
std::vector<uint8_t> with_text(std::vector<uint8_t> data, size_t at, const char (&text)[5]) {
    for (size_t i = 0; i < 4; ++i) data.at(at + i) = uint8_t(text[i]);
    return data;
}

std::vector<uint8_t> with_u16(std::vector<uint8_t> data, size_t at, uint32_t v) {
    put_u16(data, at, v);
    return data;
}

std::vector<uint8_t> with_u32(std::vector<uint8_t> data, size_t at, uint32_t v) {
    put_u32(data, at, v);
    return data;
}

// Passing the vector's own size means the loader sees exactly the fixture's bytes.
SAMPLE *load(const std::vector<uint8_t> &data) {
    return aiff_load(data.data(), uint32_t(data.size()));
}

TEST(AiffLoad, ConvertsSignedPointsToUnsigned) {
    // 8-bit: the sign bit flips, so -128 becomes 0 and 127 becomes 255.
    SAMPLE *s8 = load(aiff(1, 8, 8000, 4, {0x80, 0x7F, 0x00, 0xFF}));
    ASSERT_NE(s8, nullptr);
    EXPECT_EQ(s8->bits, 8);
    EXPECT_EQ(s8->stereo, 0);
    EXPECT_EQ(s8->freq, 8000);
    EXPECT_EQ(s8->len, 4u);
    const uint8_t *bytes = static_cast<const uint8_t *>(s8->data);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x00, 0xFF, 0x80, 0x7F}));
    destroy_sample(s8);

    // 16-bit: only the high byte counts, spread over the word.
    SAMPLE *s16 = load(aiff(1, 16, 11025, 2, {0x80, 0x12, 0x7F, 0xAB}));
    ASSERT_NE(s16, nullptr);
    EXPECT_EQ(s16->bits, 16);
    const uint16_t *words = static_cast<const uint16_t *>(s16->data);
    // The word is built from the high byte alone: ((0x80 ^ 0x80) << 8) | 0x80 = 0x0080, and 0x12
    // and 0xAB play no part.
    EXPECT_EQ(words[0], 0x0080);
    EXPECT_EQ(words[1], 0xFF7F);
    destroy_sample(s16);
}

TEST(AiffLoad, StereoConvertsEveryPointOfEveryFrame) {
    for (uint32_t bits : {8u, 16u}) {
        std::vector<uint8_t> data = aiff_tone(2, bits, 22050, 5);
        SAMPLE *s = load(data);
        ASSERT_NE(s, nullptr) << bits;
        EXPECT_EQ(s->stereo, 1);
        EXPECT_EQ(s->len, 5u);
        // Five stereo frames hold ten interleaved points, each compared with the fixture's byte
        // after the headers.
        const uint8_t *in = data.data() + aiff_points_offset;
        for (int i = 0; i < 10; ++i) {
            if (bits == 8) {
                EXPECT_EQ(static_cast<const uint8_t *>(s->data)[i], in[i] ^ 0x80) << i;
            } else {
                // Points are big-endian, so the high byte of point i sits at 2 * i.
                uint8_t high = in[2 * i];
                EXPECT_EQ(static_cast<const uint16_t *>(s->data)[i], ((high ^ 0x80) << 8) | high) << i;
            }
        }
        destroy_sample(s);
    }
}

TEST(AiffLoad, RefusesDataOutsideTheLayout) {
    // Eight 16-bit stereo frames are 32 bytes of points; one byte short, or a ninth frame
    // declared, puts a point past the data. The layout bell_aiff writes has 54 bytes before the
    // first point, so 53 bytes holds only headers.
    const std::vector<uint8_t> good = aiff_tone(2, 16, 44100, 8);
    std::vector<uint8_t> short_by_one(good.begin(), good.end() - 1);
    struct {
        const char *what;
        std::vector<uint8_t> data;
    } cases[] = {
        {"53 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 53)},
        {"form type AIFC", with_text(good, 8, "AIFC")},
        {"not a FORM", with_text(good, 0, "RIFF")},
        {"no channels", with_u16(good, 20, 0)},
        {"three channels", with_u16(good, 20, 3)},
        {"12-bit points", with_u16(good, 26, 12)},
        {"24-bit points", with_u16(good, 26, 24)},
        {"last point cut short", short_by_one},
        {"one frame too many", with_u32(good, 22, 9)},
        {"frames that wrap 32 bits", with_u32(good, 22, 0x40000001)},
        {"most frames", with_u32(good, 22, 0xFFFFFFFF)},
        {"no frames", with_u32(good, 22, 0)},
        {"infinite rate", with_rate(good, {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0})},
        {"rate 0x7FFF with sign", with_rate(good, {0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0})},
        {"rate 0", with_rate(good, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"rate 0.5", with_rate(good, {0x3F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0})},
        {"rate -8000", with_rate(good, {0xC0, 0x0B, 0xFA, 0, 0, 0, 0, 0, 0, 0})},
        {"rate 192001", with_rate(good, {0x40, 0x10, 0xBB, 0x80, 0x40, 0, 0, 0, 0, 0})},
        {"rate beyond a double", with_rate(good, {0x7F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0})},
    };
    // Each case must fail in the header reader and through the full load. In the wrapping case
    // 0x40000001 frames x 2 channels x 2 bytes is 0x100000004, which 32 bits hold as 4.
    for (const auto &c : cases) {
        aiff_header header{};
        EXPECT_FALSE(aiff_read_header(c.data.data(), c.data.size(), &header)) << c.what;
        EXPECT_EQ(load(c.data), nullptr) << c.what;
    }
}

TEST(AiffLoad, RatesAtTheEndsOfTheRangeAreTaken) {
    // 1 and 192000 are accepted, while the refusals above show 0.5 and 192001 just outside.
    for (uint32_t rate : {1u, 192000u}) {
        SAMPLE *s = load(aiff_tone(1, 8, rate, 3));
        ASSERT_NE(s, nullptr) << rate;
        EXPECT_EQ(s->freq, int(rate));
        destroy_sample(s);
    }
}

// With fewer than four bytes, FORM gives the same answer as a MOD signature.
TEST(AiffLoad, KindLooksAtTheLengthBeforeTheBytes) {
    const uint8_t form[] = {'F', 'O', 'R', 'M'};
    EXPECT_EQ(sound_kind(form, 4), 1);
    EXPECT_EQ(sound_kind(form, 3), 3);
    EXPECT_EQ(sound_kind(form, 0), 3);
    const uint8_t mod[] = {'M', '.', 'K', '.'};
    EXPECT_EQ(sound_kind(mod, 4), 3);
}

TEST(ExtendedToDouble, ReadsEightyBitNumbers) {
    struct {
        std::vector<uint8_t> bytes;
        double expected;
    } cases[] = {
        {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100},
        {{0x40, 0x0B, 0xFA, 0, 0, 0, 0, 0, 0, 0}, 8000},
        {{0xC0, 0x0B, 0xFA, 0, 0, 0, 0, 0, 0, 0}, -8000},
        {{0x3F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0.5},
        {{0x40, 0x1F, 0, 0, 0, 0, 0x80, 0, 0, 0}, 1},  // from the low word alone
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, -1},
        {{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
    };
    // 44100: exponent 0x400E is 16383 + 15, so the top sixteen mantissa bits 0xAC44 are the value.
    // The low-word case: exponent 0x401F gives 2^(32 - 63) per unit, and its mantissa bit 31 makes
    // 2^31 x 2^-31 = 1.
    for (const auto &c : cases) EXPECT_EQ(extended_to_double(c.bytes.data()), c.expected) << c.expected;
}

}  // namespace
