// The line editor of text buffers: inserting, moving, deleting, history
// browsing, macros, the mark and the cut buffer, and overwrite mode.
#include <cstring>
#include <utility>

#include "glk/core/chars.h"
#include "glk/core/message.h"
#include "glk/windows/editor.h"
#include "glk/windows/keymaps.h"

namespace {

// Answers the record only while a text buffer has a line request pending, so every editing command
// below does nothing outside line input.
textbuf_record *editing(window_record *win) {
    if (!win || win->type != wintype_TextBuffer || !win->line_request) return nullptr;
    return win->data.textbuf;
}

// The mark is shared by all buffers, so it counts here only when it belongs to this buffer;
// mark_clear resets it to position -1 and no buffer.
bool mark_in(const textbuf_record *tb) { return mark.buffer == tb && mark.position >= 0; }

// Inserts at the input cursor, replacing nothing; a count of zero or less leaves the text as it
// is.
void insert_at_cursor(textbuf_record *tb, const unsigned char *bytes, int32_t n) {
    if (n > 0) textbuf_replace(tb, bytes, n, tb->input_cursor, 0);
}

void remove_at(textbuf_record *tb, int32_t at, int32_t n) { textbuf_replace(tb, nullptr, 0, at, n); }

// Removing text shifts the positions after it, so the mark is dropped rather than left pointing at
// other text.
void after_removal(textbuf_record *tb) {
    textbuf_redraw(tb);
    mark_clear();
}

// delete_forward over the marked region, one ordinary delete at a time.
void delete_region(window_record *win, textbuf_record *tb) {
    // Clamping the low end to input_start keeps text before the typed line from being deleted. The
    // mark is cleared before the loop because a forward delete with the mark still set would come
    // back here. Example: mark 12, cursor 8, input_start 10 gives lo 10 and hi 12, so the cursor
    // goes to 10 and two single deletes follow.
    int32_t lo = mark.position, hi = tb->input_cursor;
    if (lo > hi) std::swap(lo, hi);
    if (lo < tb->input_start) lo = tb->input_start;
    mark_clear();
    tb->input_cursor = lo;
    for (int32_t i = lo; i < hi && tb->input_cursor < tb->length; i++) textbuf_delete(win, edit_delete_forward);
}

}  // namespace

void textbuf_insert_key(window_record *win, int32_t key) {
    textbuf_record *tb = editing(win);
    // Only typable keys from 0 to 255 are taken. In overwrite mode the byte under the cursor is
    // deleted first, or the marked region if a mark is active. The byte is stored in display form,
    // and end_line converts it back.
    if (!tb || key < 0 || key > 255 || !typable(key)) return;
    if (overwrite_mode) textbuf_delete(win, edit_delete_forward);
    unsigned char byte = typed_to_display(static_cast<unsigned char>(key));
    insert_at_cursor(tb, &byte, 1);
    textbuf_redraw(tb);
    // When the view is scrolled back from the end, it jumps to the bottom so the typing shows.
    if (tb->top_line < tb->line_count - tb->height) textbuf_scroll(win, edit_to_bottom);
}

void textbuf_move(window_record *win, int32_t code) {
    textbuf_record *tb = editing(win);
    if (!tb) return;
    switch (code) {
    case edit_cursor_left:
        // The cursor stays between input_start and the end of the text.
        if (tb->input_cursor > tb->input_start) tb->input_cursor--;
        break;
    case edit_cursor_right:
        if (tb->input_cursor < tb->length) tb->input_cursor++;
        break;
    case edit_line_start: tb->input_cursor = tb->input_start; break;
    case edit_line_end: tb->input_cursor = tb->length; break;
    default: break;
    }
}

void textbuf_delete(window_record *win, int32_t code) {
    textbuf_record *tb = editing(win);
    if (!tb) return;
    switch (code) {
    case edit_delete_backward:
        // Backspace stops at input_start, so text before the typed line stays.
        if (tb->input_cursor <= tb->input_start) return;
        remove_at(tb, tb->input_cursor - 1, 1);
        break;
    case edit_delete_forward:
        // With an active mark in this buffer, a forward delete removes the whole marked region.
        if (mark_in(tb)) {
            delete_region(win, tb);
            return;
        }
        if (tb->input_cursor >= tb->length) return;
        remove_at(tb, tb->input_cursor, 1);
        break;
    case edit_clear_line:
        if (tb->length <= tb->input_start) return;
        remove_at(tb, tb->input_start, tb->length - tb->input_start);
        break;
    case edit_kill_to_end:
        if (tb->input_cursor >= tb->length) return;
        // The killed text goes to the shared cut buffer before it is removed; cut_buffer_copy
        // keeps at most kCutBufferSize bytes.
        cut_buffer_copy(tb, tb->input_cursor, tb->length);
        remove_at(tb, tb->input_cursor, tb->length - tb->input_cursor);
        break;
    default: return;
    }
    // Only a case that removed something reaches the redraw here; every other path has already
    // returned.
    after_removal(tb);
}

void textbuf_history(window_record *win, int32_t code) {
    textbuf_record *tb = editing(win);
    if (!tb || !tb->history) return;
    // history_next is the slot of the line being typed. Stepping back from it first saves that
    // line there, so stepping forward again brings it back. Browsing stops at history_oldest and
    // wraps from slot 0 to the last slot.
    if (code == edit_earlier) {
        if (tb->history_browse == tb->history_oldest) return;
        if (tb->history_browse == tb->history_next)
            history_slot_set(tb, tb->history_next, tb->text + tb->input_start,
                             tb->length - tb->input_start);
        tb->history_browse = tb->history_browse > 0 ? tb->history_browse - 1 : tb->history_length - 1;
    } else if (code == edit_later) {
        if (tb->history_browse == tb->history_next) return;
        // Stepping forward stops at history_next and wraps around the end of the ring.
        tb->history_browse = (tb->history_browse + 1) % tb->history_length;
    } else {
        return;
    }
    const char *entry = tb->history[tb->history_browse];
    // The whole typed line is replaced. An empty slot gives no bytes and length 0, which clears
    // the line.
    textbuf_replace(tb, history_entry_bytes(entry), history_entry_length(entry), tb->input_start,
                    tb->length - tb->input_start);
    tb->input_cursor = tb->length;
    textbuf_redraw(tb);
}

void set_macro(window_record *, int32_t slot) {
    if (slot < 0 || slot >= kMacroCount) return;
    // The cut buffer is copied into the slot whatever window is active; no line input is needed.
    std::memcpy(macro_slots[slot].bytes, cut_buffer.bytes, size_t(cut_buffer.length));
    macro_slots[slot].length = cut_buffer.length;
    message_notice("Macro set");
}

void insert_macro(window_record *win, int32_t slot) {
    textbuf_record *tb = editing(win);
    if (!tb || slot < 0 || slot >= kMacroCount) return;
    insert_at_cursor(tb, macro_slots[slot].bytes, macro_slots[slot].length);
    textbuf_redraw(tb);
    mark_clear();
}

void set_mark(window_record *win, int32_t) {
    textbuf_record *tb = editing(win);
    if (!tb) return;
    // Setting the mark here moves it away from any other buffer, since one mark is shared.
    mark.position = tb->input_cursor;
    mark.buffer = tb;
    message_notice("Mark set");
}

void buffer_save_wipe(window_record *win, int32_t wipe) {
    textbuf_record *tb = editing(win);
    if (!tb || !mark_in(tb)) {
        message_notice("The mark is not active");
        return;
    }
    int32_t lo = mark.position, hi = tb->input_cursor;
    if (lo > hi) std::swap(lo, hi);
    cut_buffer_copy(tb, lo, hi);
    // With wipe 1 the mark is still set, so the forward delete removes the marked region.
    if (wipe == 1) textbuf_delete(win, edit_delete_forward);
    mark_clear();
    textbuf_redraw(tb);
}

void buffer_extract(window_record *win, int32_t) {
    textbuf_record *tb = editing(win);
    if (!tb) return;
    insert_at_cursor(tb, cut_buffer.bytes, cut_buffer.length);
    textbuf_redraw(tb);
    mark_clear();
}

void toggle_overwrite(window_record *, int32_t) { overwrite_mode = !overwrite_mode; }
