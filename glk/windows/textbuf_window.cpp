// Text buffer windows as a window kind: creating, destroying, new boxes,
// printing and clearing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "glk/core/settings.h"
#include "glk/core/stream_record.h"
#include "glk/core/styles_rebuild.h"
#include "glk/dispatch/dispatch.h"
#include "glk/windows/editor.h"
#include "glk/windows/textbuf.h"

namespace {

// These are only starting sizes; grow doubles them as needed.
constexpr int32_t kTextCapacity = 500;
constexpr int32_t kLineCapacity = 50;
constexpr int32_t kRunCapacity = 40;
constexpr int32_t kScratchCapacity = 40;

void free_record(textbuf_record *tb) {
    // Each line's items are freed before the lines array that points to them.
    if (tb->lines) textbuf_free_line_items(tb, 0, tb->line_count);
    std::free(tb->text);
    std::free(tb->lines);
    std::free(tb->runs);
    std::free(tb->layout_lines);
    std::free(tb->layout_items);
    if (tb->history) {
        for (int32_t i = 0; i < tb->history_length; i++) std::free(tb->history[i]);
        std::free(tb->history);
    }
    // Pictures form a singly linked list, so next is read before each node is freed.
    for (textbuf_image *image = tb->pictures; image;) {
        textbuf_image *next = image->next;
        std::free(image);
        image = next;
    }
    tb->window = nullptr;
    std::free(tb);
}

template <typename T>
T *allocate(int32_t count) {
    // calloc zeroes the memory. A new record's fields therefore start at 0 or null, and runs[0]
    // starts at position 0 with style 0.
    return static_cast<T *>(std::calloc(size_t(count), sizeof(T)));
}

}  // namespace

bool textbuf_create(window_record *win) {
    textbuf_record *tb = allocate<textbuf_record>(1);
    if (!tb) return false;
    tb->window = win;
    tb->text = allocate<unsigned char>(kTextCapacity);
    tb->lines = allocate<textbuf_line>(kLineCapacity);
    tb->runs = allocate<textbuf_style_run>(kRunCapacity);
    tb->layout_lines = allocate<textbuf_line>(kScratchCapacity);
    tb->layout_items = allocate<textbuf_item>(kScratchCapacity);
    // A history is kept only for lengths of 2 or more.
    if (library_settings.historylen >= 2) {
        tb->history_length = library_settings.historylen;
        tb->history = allocate<char *>(tb->history_length);
    }
    // On any failed allocation, free_record releases what succeeded. The pointers that failed are
    // null, so freeing them does nothing.
    if (!tb->text || !tb->lines || !tb->runs || !tb->layout_lines || !tb->layout_items ||
        (library_settings.historylen >= 2 && !tb->history)) {
        free_record(tb);
        return false;
    }
    tb->capacity = kTextCapacity;
    // A width and height of -1 mean no box has been given yet, which textbuf_rearrange checks.
    tb->width = tb->height = -1;
    tb->changed_start = tb->changed_end = tb->changed_delta = -1;
    // The first redraw draws the whole view.
    tb->redraw_all = 1;
    tb->line_capacity = kLineCapacity;
    // The single run is the zeroed runs[0].
    tb->run_count = 1;
    tb->run_capacity = kRunCapacity;
    tb->layout_line_capacity = kScratchCapacity;
    tb->layout_item_capacity = kScratchCapacity;
    std::memcpy(win->styles, buffer_style_attributes, sizeof win->styles);
    tb->background = screen_background_color;
    win->data.textbuf = tb;
    return true;
}

void textbuf_destroy(window_record *win) {
    textbuf_record *tb = win->data.textbuf;
    if (!tb) return;
    // The editor drops its hold on the buffer before the record is freed.
    editor_forget_buffer(tb);
    // A pending line request still holds the story's retained buffer, so it is released here.
    if (win->line_request && tb->input_buffer)
        registry_array_released(tb->input_buffer, glui32(tb->input_maximum), kRetainedBufferType,
                                tb->input_rock);
    free_record(tb);
    win->data.textbuf = nullptr;
}

void textbuf_rearrange(window_record *win, window_box box) {
    textbuf_record *tb = win->data.textbuf;
    win->box = box;
    // An inverted box gives a size of 0 rather than a negative one.
    int32_t width = box.right > box.left ? box.right - box.left : 0;
    int32_t height = box.bottom > box.top ? box.bottom - box.top : 0;
    // The first box lays nothing out: an empty buffer has no display lines.
    if (width != tb->width && tb->width != -1) {
        // The rewrap state is remembered only once per pending rewrap, and only when there are
        // lines to remember.
        if (!tb->rewrap.pending && tb->line_count > 0) textbuf_rewrap_remember(tb);
        // With nothing pending, the whole text is laid out again with no change in length, so the
        // delta is 0. A pending delta is kept so relayout can still map the end back to the old
        // text.
        if (tb->changed_start < 0) tb->changed_delta = 0;
        tb->changed_start = 0;
        tb->changed_end = tb->length;
    }
    tb->width = width;
    tb->height = height;
}

void textbuf_redraw_all(window_record *win) {
    textbuf_record *tb = win->data.textbuf;
    tb->redraw_all = 1;
    textbuf_redraw(tb);
}

void textbuf_update(window_record *win) { textbuf_redraw(win->data.textbuf); }

// Grows an array of `T` to hold at least `needed` elements, doubling, in
// 64-bit arithmetic: the capacity stays a signed 32-bit count and the size
// in bytes fits the address space, or the array is left as it is.
template <typename T>
static bool grow(T **array, int32_t *capacity, int64_t needed) {
    if (needed <= *capacity) return true;
    if (needed > INT32_MAX) return false;
    // Doubling starts from 1 when the capacity is 0. For example, capacity 50 with 120 needed
    // grows to 100, then 200.
    int64_t cap = *capacity > 0 ? *capacity : 1;
    while (cap < needed) cap *= 2;
    // A doubling past INT32_MAX is capped there, which still covers needed.
    if (cap > INT32_MAX) cap = INT32_MAX;
    if (uint64_t(cap) > SIZE_MAX / sizeof(T)) return false;
    T *bigger = static_cast<T *>(std::realloc(*array, size_t(cap) * sizeof(T)));
    if (!bigger) return false;
    *array = bigger;
    *capacity = int32_t(cap);
    return true;
}

bool textbuf_grow_text(textbuf_record *tb, int32_t needed) {
    return grow(&tb->text, &tb->capacity, needed);
}

bool textbuf_grow_runs(textbuf_record *tb, int32_t needed) {
    return grow(&tb->runs, &tb->run_capacity, needed);
}

bool textbuf_grow_lines(textbuf_line **lines, int32_t *capacity, int32_t needed) {
    return grow(lines, capacity, needed);
}

bool textbuf_grow_items(textbuf_record *tb, int32_t needed) {
    return grow(&tb->layout_items, &tb->layout_item_capacity, needed);
}

void textbuf_put_char(window_record *win, unsigned char ch) {
    textbuf_record *tb = win->data.textbuf;
    // If the text cannot grow, the character is dropped.
    if (!textbuf_grow_text(tb, tb->length + 1)) return;
    const textbuf_style_run &last = tb->runs[tb->run_count - 1];
    int32_t style = int32_t(win->style);
    // A new run starts when the style changes, or when direct colours (style -1) change.
    if (style != last.style ||
        (style == -1 && (win->direct_fg != last.foreground || win->direct_bg != last.background)))
        textbuf_push_style(tb, style);
    int32_t p = tb->length;
    tb->text[p] = ch;
    tb->length++;
    // Extends the pending change range by the appended byte, or starts a new range.
    if (tb->changed_start < 0) {
        tb->changed_start = p;
        tb->changed_end = p + 1;
        tb->changed_delta = 1;
    } else {
        if (p < tb->changed_start) tb->changed_start = p;
        if (p + 1 > tb->changed_end) tb->changed_end = p + 1;
        tb->changed_delta++;
    }
    // Once the text passes the size limit, textbuf_trim_overgrown is called.
    if (tb->length > kTextbufOvergrown) textbuf_trim_overgrown(win);
}

void textbuf_clear(window_record *win) {
    textbuf_record *tb = win->data.textbuf;
    editor_forget_buffer(tb);
    // Later text starts in the window's current style.
    tb->runs[0] = textbuf_style_run{int16_t(win->style), 0, win->direct_fg, win->direct_bg};
    tb->run_count = 1;
    // For example, a length of 100 with nothing pending gives delta -100 over range [0, 0).
    // relayout then maps the end to old position 100, so every old line is replaced. A pending
    // delta of 5 gives -95, since the old layout covered only 95 bytes.
    int32_t pending = tb->changed_start < 0 ? 0 : tb->changed_delta;
    tb->changed_delta = pending - tb->length;
    tb->length = 0;
    tb->changed_start = 0;
    tb->changed_end = 0;
    // The view and the seen line go back to the top.
    tb->top_line = tb->top_position = tb->seen_line = 0;
    tb->rewrap.pending = 0;
    tb->redraw_all = 1;
}
