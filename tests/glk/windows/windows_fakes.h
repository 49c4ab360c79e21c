// What the window tests observe of the library below the windows, which
// they link whole: the messages and errors on the message line, the last
// event stored, an object registry that records; a graphics window kind
// and picture hooks installed as the program installs its own; and a
// fixture that starts the window system on the fake screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glk/glk.h"
#include "glk/core/settings.h"
#include "glk/windows/services.h"
#include "glk/windows/windows.h"
#include "tests/support/fake_screen.h"
#include "tests/support/fakes/message_line_watch.h"

// Library errors and the other messages, as the message line showed them
// (tests/support/fakes/message_line_watch.h).
extern std::vector<std::string> &gErrors;
extern std::vector<std::string> &gMessages;  // "" when the line was emptied
// The last event stored: each reset begins a wait on it (evtype_None).
extern event_t gEvent;
inline bool event_stored() { return gEvent.type != evtype_None; }

struct registry_call {
    bool created;
    void *object;
    glui32 objclass;
};
extern std::vector<registry_call> gRegistryCalls;

// The graphics kind: whether it can be created, and the cell size in pixels.
extern bool gGraphicsAvailable;
constexpr int32_t kCellWidth = 8, kCellHeight = 16;

// The display map of these tests: the sun glyph and O umlaut only.
extern const unsigned char test_display_map[96];

// Picture draws queued by text buffer redraws: "row,column,picture".
extern std::vector<std::string> gQueuedImages;

// Closes every window, blanks the screen and the recordings, and starts the
// window system on an 80 x 25 fake screen (content box 80 x 24).
void windows_test_reset(int32_t columns = 80, int32_t rows = 25);

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override { windows_test_reset(); }
    void TearDown() override;
};

// The screen rows [from, to) of the fake screen, trailing blanks cut.
std::string screen_text(int32_t row);
// The last screen_move of the call log, as logged ("screen_move 3 4").
std::string last_move();
