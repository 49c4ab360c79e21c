// The picture cache and the Glk picture calls that read it: decoding once
// per picture while it stays among the ten, eviction by age, failures kept
// as none, and the Blorb layer's report for a picture that is not there.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/allegro/picture_cache.h"
#include "glk/blorb/blorb.h"
#include "tests/drivers/allegro/picture_fakes.h"
#include "tests/support/fake_screen.h"

namespace {

using PictureCacheTest = PictureTest;

struct cache_case {
    const char *name;
    std::vector<glui32> pictures;  // looked up in turn
    std::vector<int> decoded;      // whether each lookup read the story file
};

TEST_F(PictureCacheTest, DecodesAPictureOnceWhileItStaysCached) {
    std::vector<glui32> eleven, eleven_then_first, ten_hit_first_miss;
    std::vector<int> eleven_decodes(11, 1), ten_decodes(10, 1);
    for (glui32 n = 0; n < 11; n++) eleven.push_back(kFirstSmall + n);
    eleven_then_first = eleven;
    eleven_then_first.push_back(kFirstSmall);
    std::vector<int> eleven_then_first_decodes = eleven_decodes;
    eleven_then_first_decodes.push_back(1);
    // Ten pictures, the first used again, then an eleventh: the second is
    // the least recently used and goes, so the first stays.
    ten_hit_first_miss.assign(eleven.begin(), eleven.begin() + 10);
    ten_hit_first_miss.insert(ten_hit_first_miss.end(), {kFirstSmall, kFirstSmall + 10, kFirstSmall, kFirstSmall + 1});
    std::vector<int> ten_hit_first_miss_decodes = ten_decodes;
    ten_hit_first_miss_decodes.insert(ten_hit_first_miss_decodes.end(), {0, 1, 0, 1});

    const cache_case cases[] = {
        {"same picture twice", {kRedTall, kRedTall}, {1, 0}},
        {"PNG and JPEG in turn", {kRedTall, kGreenJpeg, kRedTall, kGreenJpeg}, {1, 1, 0, 0}},
        {"eleven then the first", eleven_then_first, eleven_then_first_decodes},
        {"least recently used goes", ten_hit_first_miss, ten_hit_first_miss_decodes},
        {"a failed decode is kept", {kBroken, kBroken}, {1, 0}},
    };
    for (const cache_case &c : cases) {
        SetUp();
        for (size_t i = 0; i < c.pictures.size(); i++) {
            const glui32 before = story_reads();
            glk_image_get_info(c.pictures[i], nullptr, nullptr);
            EXPECT_EQ(story_reads() != before, c.decoded[i] != 0) << c.name << ", lookup " << i;
        }
    }
}

TEST_F(PictureCacheTest, EqualGreatestAgesEvictTheEarlierEntry) {
    for (glui32 n = 0; n < 10; n++) glk_image_get_info(kFirstSmall + n, nullptr, nullptr);
    ASSERT_EQ(image_cache_count, 10);
    for (int32_t i = 0; i < 10; i++) image_cache[i].age = (i == 3 || i == 7) ? 20 : 4;
    EXPECT_EQ(image_cache_slot(), 3);
    EXPECT_EQ(image_cache[3].bitmap, nullptr);  // destroyed with its place
    EXPECT_NE(image_cache[7].bitmap, nullptr);
}

TEST_F(PictureCacheTest, GetInfoAnswersTheSizeOrZero) {
    glui32 width = 0, height = 0;
    EXPECT_EQ(glk_image_get_info(kRedTall, &width, &height), 0xFFFFFFFFu);
    EXPECT_EQ(width, 24u);
    EXPECT_EQ(height, 40u);
    EXPECT_EQ(glk_image_get_info(kGreenJpeg, &width, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(width, 16u);
    EXPECT_EQ(glk_image_get_info(kBlueWide, nullptr, nullptr), 0xFFFFFFFFu);

    // Damaged or too short to tell what it is: none, without a message.
    width = height = 7;
    EXPECT_EQ(glk_image_get_info(kBroken, &width, &height), 0u);
    EXPECT_EQ(glk_image_get_info(kShortChunk, &width, &height), 0u);
    EXPECT_EQ(glk_image_get_info(kRunsOn, &width, &height), 0u);
    EXPECT_EQ(width, 7u);
    EXPECT_TRUE(gMessages.empty());
    EXPECT_TRUE(gErrors.empty());
}

// The story file is read once per decode, and no further than the image:
// what follows it (in the resource, before its end marker or in its
// compressed data) would otherwise be read, or inflated, at every decode.
TEST_F(PictureCacheTest, ADecodeReadsThePictureOnceAndNothingAfterIt) {
    blorb_chunk_result chunk{};
    ASSERT_EQ(blorb_resource_chunk(get_resource_map(), blorb_method_FilePos, &chunk, blorb_ID_Pict, kRedTall),
              blorb_err_None);
    glui32 before = story_reads();
    EXPECT_EQ(glk_image_get_info(kRedTall, nullptr, nullptr), 0xFFFFFFFFu);
    EXPECT_LE(story_reads() - before, chunk.length + 4);  // the signature, looked at first

    const struct {
        const char *name;
        glui32 picture;
    } cases[] = {
        {"PNG, filler after its end chunk", kPngThenFiller},
        {"JPEG, filler after its end marker", kJpegThenFiller},
        {"JPEG, filler before its end marker", kJpegFillerBeforeEnd},
        {"PNG, compressed data running on past the image", kPngCompressedTail},
    };
    for (const auto &c : cases) {
        glui32 width = 0, height = 0;
        before = story_reads();
        EXPECT_EQ(glk_image_get_info(c.picture, &width, &height), 0xFFFFFFFFu) << c.name;
        EXPECT_EQ(width, 16u) << c.name;
        EXPECT_LT(story_reads() - before, kFiller / 8) << c.name;
    }
}

TEST_F(PictureCacheTest, AMissingPictureShowsTheBlorbMessageAndWaitsForAKey) {
    fake_screen_push_key('x');
    EXPECT_EQ(glk_image_get_info(kMissing, nullptr, nullptr), 0u);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0], "Blorb Layer: chunk not found");
    EXPECT_TRUE(fake_screen().keys.empty());
    EXPECT_EQ(image_cache_count, 0);  // nothing decoded, nothing cached
}

}  // namespace
