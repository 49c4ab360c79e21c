// The graphics modes the resolution option selects and the virtual
// surfaces the back buffer may have.
#pragma once

#include <cstdint>

struct surface_size {
    int32_t width, height;
};

// The screen of resolution option `number`: below 1 means 2, then the
// remainder modulo 6 picks 320x200, 640x480, 800x600, 1024x768 or
// 1280x1024; a remainder of 0 picks 640x480 too.
surface_size resolution_size(int32_t number);

// Virtual option values `requested` on `screen` as asked for: a zero
// dimension takes the screen's.
surface_size virtual_size_requested(surface_size requested, surface_size screen);

// The back buffer for virtual option values `requested` on `screen`: a
// zero dimension takes the screen's, a smaller one is raised to it.  False
// when a dimension lies outside 1-16384 or the buffer would take 2 GiB or
// more at two bytes a pixel.
bool virtual_size_choose(surface_size requested, surface_size screen, surface_size *chosen);
