// Line and character input of text buffers: starting, accepting and
// cancelling a line request with its echo and history, completing a
// character request, and where the input cursor is drawn.
#include <cstdlib>
#include <cstring>
#include <string>

#include "glk/core/chars.h"
#include "glk/core/stream_record.h"
#include "glk/dispatch/dispatch.h"
#include "glk/windows/editor.h"
#include "glk/windows/services.h"

namespace {

// The style given to the line being typed; the story's style is saved here and restored by
// end_line.
constexpr int32_t kInputStyle = 8;
// Each history entry holds its length as an int32_t, then its bytes, then a terminating NUL.
constexpr size_t kEntryHeader = sizeof(int32_t);

// The bytes of the line being typed.
const unsigned char *typed_line(const textbuf_record *tb) { return tb->text + tb->input_start; }

// Empty lines are not remembered. The line goes into history_next, which then advances; reaching
// history_oldest pushes that forward, dropping the oldest entry. The new slot is emptied for the
// next line. Example: ring of 4, oldest 0, next 3: store at 3, next becomes 0, oldest becomes 1.
void remember_line(textbuf_record *tb, int32_t typed) {
    if (typed <= 0 || !tb->history) return;
    history_slot_set(tb, tb->history_next, typed_line(tb), typed);
    tb->history_next = (tb->history_next + 1) % tb->history_length;
    if (tb->history_next == tb->history_oldest)
        tb->history_oldest = (tb->history_oldest + 1) % tb->history_length;
    history_slot_set(tb, tb->history_next, nullptr, 0);
}

// Ends the pending line: echo, history when accepted, the story's copy.
// Answers the length the story receives.
glui32 end_line(window_record *win, bool accepted) {
    textbuf_record *tb = win->data.textbuf;
    int32_t typed = tb->length - tb->input_start;
    std::string line(reinterpret_cast<const char *>(typed_line(tb)), size_t(typed));
    // Converts the display bytes back to typed bytes. The echo stream gets the whole line, even
    // past the story's maximum.
    for (char &c : line) c = char(display_to_typed(static_cast<unsigned char>(c)));
    if (win->echo) stream_put_line(win->echo, line.data(), glui32(typed));
    if (accepted) remember_line(tb, typed);
    glui32 maximum = glui32(tb->input_maximum);
    // The story receives at most input_maximum bytes: typed 12 with maximum 8 copies 8 and answers
    // 8.
    glui32 n = glui32(typed) < maximum ? glui32(typed) : maximum;
    if (n > 0 && tb->input_buffer) std::memcpy(tb->input_buffer, line.data(), n);
    win->style = glui32(tb->saved_style);
    textbuf_push_style(tb, tb->saved_style);
    // The buffer and rock are kept in locals because the record's fields are cleared before the
    // buffer is released.
    char *buffer = tb->input_buffer;
    dispatch_rock rock = tb->input_rock;
    win->line_request = 0;
    tb->input_buffer = nullptr;
    tb->input_maximum = 0;
    textbuf_put_char(win, '\n');
    registry_array_released(buffer, maximum, kRetainedBufferType, rock);
    return n;
}

bool line_pending(const window_record *win) {
    return win && win->type == wintype_TextBuffer && win->line_request && win->data.textbuf;
}

}  // namespace

int32_t history_entry_length(const char *entry) {
    if (!entry) return 0;
    int32_t n;
    // memcpy reads the length header without needing it to be aligned.
    std::memcpy(&n, entry, sizeof n);
    return n;
}

const unsigned char *history_entry_bytes(const char *entry) {
    if (!entry) return nullptr;
    return reinterpret_cast<const unsigned char *>(entry + kEntryHeader);
}

void history_slot_set(textbuf_record *tb, int32_t slot, const unsigned char *bytes, int32_t n) {
    // The old entry is always freed. A zero length, or a failed allocation, leaves the slot empty.
    std::free(tb->history[slot]);
    tb->history[slot] = nullptr;
    if (n <= 0) return;
    char *entry = static_cast<char *>(std::malloc(kEntryHeader + size_t(n) + 1));
    if (!entry) return;
    std::memcpy(entry, &n, sizeof n);
    std::memcpy(entry + kEntryHeader, bytes, size_t(n));
    entry[kEntryHeader + size_t(n)] = '\0';
    tb->history[slot] = entry;
}

void textbuf_request_line(window_record *win, char *buffer, glui32 maximum, glui32 initial) {
    textbuf_record *tb = win->data.textbuf;
    tb->input_buffer = buffer;
    tb->input_maximum = int32_t(maximum);
    // Input begins at the current end of the text, and browsing begins at the slot of the new
    // line.
    tb->input_start = tb->input_cursor = tb->length;
    tb->saved_style = int32_t(win->style);
    win->style = kInputStyle;
    textbuf_push_style(tb, kInputStyle);
    tb->history_browse = tb->history_next;
    glui32 n = initial < maximum ? initial : maximum;
    // The initial text is capped at the maximum and is shown only if it keeps the length within
    // int32_t. Example: length 100 and initial 5 put the bytes at 100 to 104 and the cursor at
    // 105.
    if (buffer && n > 0 && n <= glui32(0x7FFFFFFF - tb->length)) {
        std::string shown(buffer, n);
        for (char &c : shown) c = char(typed_to_display(static_cast<unsigned char>(c)));
        textbuf_replace(tb, reinterpret_cast<const unsigned char *>(shown.data()), int32_t(n),
                        tb->input_cursor, 0);
        tb->input_cursor = tb->length;
    }
    registry_array_retained(buffer, maximum, kRetainedBufferType, &tb->input_rock);
}

void textbuf_cancel_line(window_record *win, event_t *event) {
    if (!line_pending(win)) return;
    // A cancelled line is not added to history, and its event goes into the caller's record rather
    // than being stored.
    glui32 n = end_line(win, false);
    event->type = evtype_LineInput;
    event->win = win;
    event->val1 = n;
}

void textbuf_accept_line(window_record *win, int32_t) {
    if (!line_pending(win)) return;
    glui32 n = end_line(win, true);
    event_store(evtype_LineInput, win, n, 0);
}

void textbuf_accept_key(window_record *win, int32_t key) {
    // The character request ends and its event carries the key.
    win->char_request = 0;
    event_store(evtype_CharInput, win, glui32(key), 0);
}

bool textbuf_cursor(window_record *win, int32_t *column, int32_t *row) {
    const textbuf_record *tb = win->data.textbuf;
    int32_t line, x;
    // During line input the cursor follows the input cursor within its display line; otherwise it
    // stands after the last line's width.
    if (win->line_request) {
        line = textbuf_line_at(tb, tb->input_cursor);
        x = line >= 0 ? tb->input_cursor - tb->lines[line].position : 0;
    } else {
        line = tb->line_count - 1;
        x = line >= 0 ? tb->lines[line].width : 0;
    }
    // The view is scrolled back when its top is above the last full screen.
    const bool scrolled_back = tb->top_line < tb->line_count - tb->height;
    if (line < 0) {
        *column = *row = 0;
        return !scrolled_back;
    }
    if (line < tb->top_line) {
        *column = *row = 0;
        return false;
    }
    // A cursor below the view is reported at the bottom-right cell, not where the player types.
    if (line - tb->top_line >= tb->height) {
        *column = tb->width - 1;
        *row = tb->height - 1;
        return false;
    }
    *row = line - tb->top_line;
    *column = x < tb->width - 1 ? x : tb->width - 1;
    return !scrolled_back;
}
