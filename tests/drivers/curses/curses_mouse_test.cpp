// The click rule over left-button press and release events.
#include <gtest/gtest.h>

#include "drivers/curses/mouse_access.h"

static bool sTerminalHasMouse = true;
static int sReportingChanges = 0;
bool mouse_reporting_detect() { return sTerminalHasMouse; }
void mouse_reporting_set(bool) { sReportingChanges++; }

namespace {
struct MouseAccess : testing::Test {
    void SetUp() override {
        sTerminalHasMouse = true;
        ASSERT_EQ(mousedrv_reset(), 1);
    }
    int32_t x = -1, y = -1;
};
}  // namespace

TEST_F(MouseAccess, PressThenReleaseOnTheSameSpotIsOneClick) {
    mouse_access_press(10, 4);
    EXPECT_EQ(mousedrv_click(&x, &y), 0);   // not released yet
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 4);
    mouse_access_release(10, 4);
    EXPECT_EQ(mousedrv_click(&x, &y), 1);
    EXPECT_EQ(mousedrv_click(&x, &y), 0);   // the press is forgotten
    EXPECT_EQ(x, 10);                        // and its position still reported
}

TEST_F(MouseAccess, ReleaseElsewhereIsNoClickAndForgetsThePress) {
    mouse_access_press(10, 4);
    mouse_access_release(11, 4);
    EXPECT_EQ(mousedrv_click(&x, &y), 0);
    mouse_access_release(10, 4);
    EXPECT_EQ(mousedrv_click(&x, &y), 0);   // a new press is needed
}

TEST_F(MouseAccess, OnlyTheLastPressAndReleaseCount) {
    mouse_access_press(1, 1);
    mouse_access_press(5, 6);
    mouse_access_release(1, 1);
    mouse_access_release(5, 6);
    EXPECT_EQ(mousedrv_click(&x, &y), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST_F(MouseAccess, NoPressReportsTheLastKnownPosition) {
    mouse_access_press(7, 2);
    mouse_access_release(7, 2);
    EXPECT_EQ(mousedrv_click(&x, &y), 1);
    x = y = -1;
    EXPECT_EQ(mousedrv_click(&x, &y), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 2);
}

TEST_F(MouseAccess, WithoutAMouseNothingIsEverDetected) {
    sTerminalHasMouse = false;
    EXPECT_EQ(mousedrv_reset(), 0);
    int before = sReportingChanges;
    mousedrv_show();
    mouse_access_press(3, 3);
    mouse_access_release(3, 3);
    EXPECT_EQ(mousedrv_click(&x, &y), 0);
    mousedrv_hide();
    EXPECT_EQ(sReportingChanges, before);
}
