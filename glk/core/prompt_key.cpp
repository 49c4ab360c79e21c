// The key prompt: a question on the message line answered by one key.
#include <cstring>

#include "glk/core/event.h"
#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/core/window_services.h"

library_key_code prompt_key(const char *prompt, int reverse) {
    installed_window_services->update();
    installed_window_services->page(1);
    if (!prompt) prompt = "";
    int32_t row = prompt_row();
    prompt_row_clear();
    screen_move(row, 1);
    if (reverse) screen_attr_on(attribute_reverse);
    screen_put_string(prompt);
    if (reverse) screen_attr_set(0);
    // The cursor goes just past the prompt, which starts at column 1.
    screen_move(row, int32_t(std::strlen(prompt)) + 1);
    screen_refresh();
    library_key_code key = 0;
    // A key of 0 lies outside the key vocabulary and is skipped, and every read is followed by an
    // interrupt check.
    while (key == 0) {
        key = key_get();
        event_interrupt_check();
    }
    prompt_row_release();
    return key;
}
