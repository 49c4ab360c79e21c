// The graphics record of a program that has none: a graphics window cannot
// be created (so no other operation of the kind is ever reached), and text
// buffers draw no pictures.
#include "glk/windows/kinds.h"

namespace {

bool no_graphics_window(window_record *) { return false; }
void no_picture(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, textbuf_image *) {}
void no_pictures() {}

// A story that asks for a graphics window gets none, without a report.
const graphics_operations kNoGraphics = {
    .kind = {.type = wintype_Graphics, .create = no_graphics_window},
    .queue_image = no_picture,
    .draw_queued_images = no_pictures,
};

}  // namespace

const graphics_operations *installed_graphics = &kNoGraphics;

void windows_install_graphics(const graphics_operations *operations) {
    installed_graphics = operations ? operations : &kNoGraphics;
}
