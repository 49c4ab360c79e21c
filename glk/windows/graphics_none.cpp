// The graphics operations of a program that has none: a graphics window
// cannot be created (so no other operation is ever reached), a Fixed split's
// size stays as given, and text buffers draw no pictures.
#include "glk/windows/kinds.h"

namespace {

graphics_record *no_graphics_window(window_record *) { return nullptr; }
void nothing_to_destroy(graphics_record *) {}
void nothing_to_arrange(window_record *, window_box) {}
void nothing_to_draw(window_record *) {}
void nothing_to_erase(window_record *, glsi32, glsi32, glui32, glui32) {}
void nothing_to_fill(window_record *, glui32, glsi32, glsi32, glui32, glui32) {}
void no_background(window_record *, glui32) {}
void no_size(window_record *, glui32 *width, glui32 *height) {
    if (width) *width = 0;
    if (height) *height = 0;
}
glui32 size_unchanged(glui32 size, glui32) { return size; }
void no_picture(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, textbuf_image *) {}
void no_pictures() {}

const graphics_operations kNoGraphics = {
    no_graphics_window, nothing_to_destroy, nothing_to_arrange, nothing_to_draw,
    nothing_to_draw,    nothing_to_draw,    nothing_to_erase,   nothing_to_fill,
    no_background,      no_size,            size_unchanged,     no_picture,
    no_pictures,
};

}  // namespace

const graphics_operations *installed_graphics = &kNoGraphics;

void windows_install_graphics(const graphics_operations *operations) {
    installed_graphics = operations ? operations : &kNoGraphics;
}
