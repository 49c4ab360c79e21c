// The graphical program's version banner.
#include <gtest/gtest.h>

#include "glk/core/build_answers.h"
#include "programs/allegro/allegro_build.h"

namespace {

// The image answer that print_allegro_version is given through kAnswers; the test flips it between
// calls.
int32_t gCanDrawImages = 1;
int32_t can_draw_images(uint32_t) { return gCanDrawImages; }
int32_t no_music() { return 0; }
const build_answers kAnswers = {can_draw_images, no_music};

TEST(VersionBanner, GraphicalBuild) {
    // The answers are installed before the first banner, since the printed text depends on them.
    build_answers_install(&kAnswers);
    gCanDrawImages = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(print_allegro_version(0), 1);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text.rfind("Vantrel/Allegro, library version 0.19.1, GLK 0.6.1 (Linux Apr 25 2004).\n\n", 0), 0u) << text;
    EXPECT_EQ(text.find("(No Config)"), std::string::npos);
    EXPECT_EQ(text.find("(No Images)"), std::string::npos);

    testing::internal::CaptureStdout();
    // Argument 1 adds the credits to the banner, and they name libpng while images can be drawn.
    print_allegro_version(1);
    std::string credits = testing::internal::GetCapturedStdout();
    EXPECT_NE(credits.find("libpng"), std::string::npos);

    // With images off, the banner gains a (No Images) line and the credits drop libpng.
    gCanDrawImages = 0;
    testing::internal::CaptureStdout();
    print_allegro_version(1);
    std::string no_images = testing::internal::GetCapturedStdout();
    EXPECT_NE(no_images.find(").\n(No Images)\n"), std::string::npos) << no_images;
    EXPECT_EQ(no_images.find("libpng"), std::string::npos);
}

}  // namespace
