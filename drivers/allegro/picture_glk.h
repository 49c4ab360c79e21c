// The picture calls of the graphics build, beside the Glk functions
// themselves (glk/glk.h).
#pragma once

#include <cstdint>

// Text buffers and graphics windows show pictures (gestalt DrawImage).
int32_t window_can_draw_images(uint32_t wintype);
