// Pictures in the text-mode program: no window can draw them, and every
// picture call is refused.
#include "glk/core/message.h"
#include "glk/glk.h"

glui32 glk_image_get_info(glui32, glui32 *, glui32 *) {
    library_error("image_get_info: graphics not supported.");
    return 0;
}

glui32 glk_image_draw(winid_t, glui32, glsi32, glsi32) {
    library_error("image_draw: graphics not supported.");
    return 0;
}

glui32 glk_image_draw_scaled(winid_t, glui32, glsi32, glsi32, glui32, glui32) {
    library_error("image_draw_scaled: graphics not supported.");
    return 0;
}

void glk_window_flow_break(winid_t) {
    library_error("window_flow_break: graphics not supported in text buffers.");
}
