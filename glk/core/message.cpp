// The message line's text and drawing, and the notices the next key clears.
#include "glk/core/message.h"

#include <cstdlib>
#include <cstring>

#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"
#include "glk/core/window_services.h"

// The single message record; `text` stays null and `capacity` 0 until the first message reserves a
// buffer.
message_line_record message_line = {nullptr, 0, 0, 0, 0};

// The line is drawn on the row whose index is the window area's bottom.
int32_t message_row() { return installed_window_services->area().bottom; }

// With the message line off, a prompt borrows the row above it, bottom - 1; a bottom of 0 would
// give -1, which is clamped to row 0.
int32_t prompt_row() {
    int32_t bottom = installed_window_services->area().bottom;
    int32_t row = library_settings.ml ? bottom : bottom - 1;
    return row < 0 ? 0 : row;
}

// Room for `needed` bytes: the first message gets its length and 80 bytes,
// later ones double the buffer as often as needed.
static bool message_reserve(size_t needed) {
    // Example: a first 10-character message needs 11 bytes and gets 91; a later one needing 200
    // doubles 91 to 182, then to 364.
    if (needed <= message_line.capacity) return true;
    size_t capacity = message_line.capacity;
    if (capacity == 0) {
        capacity = needed + 80;
    } else {
        while (capacity < needed) {
            // Growth stops before doubling would overflow size_t, and the message is then not
            // replaced.
            if (capacity > SIZE_MAX / 2) return false;
            capacity *= 2;
        }
    }
    // realloc of the initial null pointer acts as malloc; on failure the old buffer is left in
    // place.
    char *grown = static_cast<char *>(std::realloc(message_line.text, capacity));
    if (!grown) return false;
    message_line.text = grown;
    message_line.capacity = capacity;
    return true;
}

void message_set(const char *text) {
    message_line.pager = 0;
    message_line.notice = 0;
    // Both flags are cleared before this check, so they reset even with the message line off.
    if (!library_settings.ml) return;
    if (!text) text = "";
    size_t length = std::strlen(text);
    // When no room can be had, the previous text and length stay and nothing is drawn.
    if (!message_reserve(length + 1)) return;
    std::memcpy(message_line.text, text, length + 1);
    message_line.length = length;
    message_draw();
}

void message_draw() {
    if (!library_settings.ml) return;
    screen_move(message_row(), 0);
    if (message_line.length == 0) {
        screen_clear_to_eol();
        return;
    }
    screen_put_string("  ");
    screen_attr_on(attribute_reverse);
    window_box area = installed_window_services->area();
    // Text gets the area width less 3 columns: left 0 and right 80 leave 77 characters; a negative
    // room draws none.
    int64_t room = int64_t(area.right) - int64_t(area.left) - 3;
    int64_t shown = int64_t(message_line.length) < room ? int64_t(message_line.length) : room;
    for (int64_t i = 0; i < shown; i++) screen_put_char((unsigned char)message_line.text[i]);
    // Attributes are reset before clearing, so the rest of the row is not reverse video.
    screen_attr_set(0);
    screen_clear_to_eol();
}

void message_notice(const char *text) {
    message_set(text);
    // The flag is set only after message_set, because message_set clears it.
    message_line.notice = 1;
}

void message_clear_notice() {
    // Ordinary messages stay; only a notice is wiped by the next key.
    if (message_line.notice) message_set(nullptr);
}

void prompt_row_clear() {
    if (library_settings.ml) {
        message_set(nullptr);
        return;
    }
    screen_move(prompt_row(), 0);
    screen_clear_to_eol();
}

void prompt_row_release() {
    prompt_row_clear();
    // The windows update only after a borrowed row, to redraw what changed.
    if (!library_settings.ml) installed_window_services->update();
}
