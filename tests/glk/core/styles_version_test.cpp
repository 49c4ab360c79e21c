// The graphical build's version banner.
#include <gtest/gtest.h>

#include "glk/core/version.h"
#include "tests/glk/core/styles_fakes.h"
#include "tests/support/fake_screen.h"

// Screen kind 1 with image drawing on takes the graphical path: the banner must start the output,
// and neither the no-config nor the no-images marker may appear.
TEST(VersionBanner, GraphicalBuild) {
    fake_screen_reset();
    fake_screen().kind = 1;
    fake_can_draw_images = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(print_version(0), 1);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text.rfind("Vantrel/Allegro, library version 0.19.1, GLK 0.6.1 (Linux Apr 25 2004).\n\n", 0), 0u) << text;
    EXPECT_EQ(text.find("(No Config)"), std::string::npos);
    EXPECT_EQ(text.find("(No Images)"), std::string::npos);

    // Passing 1 adds the credits: with image drawing on they name libpng, and with it off the
    // no-images marker follows the banner and libpng is gone.
    testing::internal::CaptureStdout();
    print_version(1);
    std::string credits = testing::internal::GetCapturedStdout();
    EXPECT_NE(credits.find("libpng"), std::string::npos);

    fake_can_draw_images = 0;
    testing::internal::CaptureStdout();
    print_version(1);
    std::string no_images = testing::internal::GetCapturedStdout();
    EXPECT_NE(no_images.find(").\n(No Images)\n"), std::string::npos) << no_images;
    EXPECT_EQ(no_images.find("libpng"), std::string::npos);
}

TEST(VersionBanner, TextBuildPrintsItsOwn) {
    fake_screen_reset();
    fake_screen().kind = 0;
    // Kind 0 hands the banner to the text build: nothing reaches stdout here, and the fake's call
    // counter goes up by exactly one.
    int before = fake_text_version_calls;
    testing::internal::CaptureStdout();
    EXPECT_EQ(print_version(0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fake_text_version_calls, before + 1);
}
