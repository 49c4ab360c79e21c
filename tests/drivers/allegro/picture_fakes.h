// A fixture for the picture and graphics-window tests: the window system on
// the fake screen over a memory drawing surface, with the story's Blorb
// file holding the test pictures; and what the message line showed.
#pragma once

#include <gtest/gtest.h>

#include <allegro.h>

#include <string>
#include <vector>

#include "glk/glk.h"

// Library errors and the other messages, as the message line showed them
// (tests/support/fakes/message_line_watch.h).
extern std::vector<std::string> &gErrors;
extern std::vector<std::string> &gMessages;

// Resource numbers of the Blorb file's pictures.
enum : glui32 {
    kRedTall = 1,       // PNG 24 x 40, red
    kGreenJpeg = 2,     // JPEG 16 x 16, green
    kBlueWide = 3,      // PNG 48 x 16, blue
    kYellowTall = 4,    // PNG 8 x 48, yellow
    kShortChunk = 5,    // two bytes
    kBroken = 6,        // a PNG cut short
    kRunsOn = 7,        // a PNG without its end chunk, which follows the container
    kNarrow = 8,        // PNG 125 x 20, cyan: 3 pixels short of its 16 cells
    kFirstSmall = 10,   // 10-20: PNGs of 1 x 1 to 11 x 11
    // 16 x 16 pictures followed by kFiller bytes they do not need: after the
    // end chunk or marker in the resource, before the end marker, or inside
    // the compressed image data past the last row.
    kPngThenFiller = 30,
    kJpegThenFiller = 31,
    kJpegFillerBeforeEnd = 32,
    kPngCompressedTail = 33,
    kMissing = 99,
};
constexpr size_t kFiller = 256 * 1024;

// Pixel values on the 16-bit surface.
int pixel_of(glui32 rgb);

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Bytes read from the story file so far (a picture decode reads it).
    static glui32 story_reads();
};

// Pixels of `bitmap` equal to `pixel` inside the rectangle, and the box
// that holds all of them in the whole bitmap.
struct paint_result {
    int count = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};
paint_result painted(BITMAP *bitmap, int pixel);
