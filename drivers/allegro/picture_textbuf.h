// Pictures in the flow of a text buffer: the record the layout places, and
// the queue of draws that a text-buffer redraw fills and empties.
#pragma once

#include <cstdint>

#include "glk/windows/textbuf.h"

struct image_draw_request {
    int32_t left, top, right, bottom;  // the window's box in cells
    int32_t row, column;               // screen cell of the picture's place
    int32_t background;                // the buffer's background colour
    textbuf_image *image;
    image_draw_request *next;          // queued earlier
};

// The text-buffer redraw's picture hooks: queue a picture whose place is on
// screen, then draw the queue at the end of the redraw.
void textbuf_queue_image(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t row,
                         int32_t column, int32_t background, textbuf_image *image);
void textbuf_draw_queued_images();

// Puts the picture into the buffer's text with the given alignment (1-5;
// anything else counts as InlineUp).  Answers -1, or 0 when refused.
glui32 textbuf_insert_image(window_record *win, glui32 picture, glsi32 alignment);
