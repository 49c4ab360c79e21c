// The line editor of text buffers: the state every window shares (cut
// buffer, macros, mark, overwrite mode) and the handlers the key maps and
// the command table call while a line request is pending.
#pragma once

#include <cstdint>

#include "glk/windows/textbuf.h"

constexpr int32_t kCutBufferSize = 1024;
constexpr int32_t kMacroSize = 1024;
constexpr int32_t kMacroCount = 4;

struct cut_buffer_record {
    unsigned char bytes[kCutBufferSize];
    int32_t length;
};
extern cut_buffer_record cut_buffer;

// A macro keeps its length, so a typed 0 byte is part of it.
struct macro_slot {
    unsigned char bytes[kMacroSize];
    int32_t length;
};
extern macro_slot macro_slots[kMacroCount];

// The mark: a text position in one buffer, or -1 and none when inactive.
struct mark_record {
    int32_t position;
    textbuf_record *buffer;
};
extern mark_record mark;

extern int32_t overwrite_mode;

void mark_clear();

// Copies text [start, end) of the buffer into the cut buffer, at most
// kCutBufferSize bytes and never past the end of the text.
void cut_buffer_copy(const textbuf_record *tb, int32_t start, int32_t end);
// Deactivates the mark when it belongs to this buffer (closed or cleared).
void editor_forget_buffer(const textbuf_record *tb);

// Handlers: (window, argument).
void textbuf_insert_key(window_record *win, int32_t key);
void textbuf_move(window_record *win, int32_t code);
void textbuf_delete(window_record *win, int32_t code);
void textbuf_history(window_record *win, int32_t code);
void set_macro(window_record *win, int32_t slot);
void insert_macro(window_record *win, int32_t slot);
void set_mark(window_record *win, int32_t argument);
void buffer_save_wipe(window_record *win, int32_t wipe);
void buffer_extract(window_record *win, int32_t argument);
void toggle_overwrite(window_record *win, int32_t argument);

// Line input and scrolling handlers of text buffers.
void textbuf_accept_line(window_record *win, int32_t argument);
void textbuf_accept_key(window_record *win, int32_t key);
void textbuf_scroll(window_record *win, int32_t code);

// The history ring: each slot is empty or one block holding the entry's
// length, its bytes and a terminating NUL.
int32_t history_entry_length(const char *entry);
const unsigned char *history_entry_bytes(const char *entry);
// Replaces the slot's entry by a copy of the bytes (an empty slot when n is 0).
void history_slot_set(textbuf_record *tb, int32_t slot, const unsigned char *bytes, int32_t n);
