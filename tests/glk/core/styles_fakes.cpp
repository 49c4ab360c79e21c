#include "tests/glk/core/styles_fakes.h"

#include "glk/core/services.h"
#include "glk/core/styles.h"
#include "glk/core/version.h"

std::string fake_last_library_error;
int fake_can_draw_images = 1;
int fake_text_version_calls = 0;

const text_attribute *window_style_attributes(winid_t win) { return win->styles; }

void library_error(const char *message) { fake_last_library_error = message; }

int32_t window_can_draw_images(uint32_t) { return fake_can_draw_images; }

int32_t print_text_version(int32_t) {
    fake_text_version_calls++;
    return 1;
}
