// The editing state every text buffer shares: the cut buffer, the macros,
// the mark and overwrite mode.
#include <cstring>

#include "glk/windows/editor.h"

cut_buffer_record cut_buffer;
macro_slot macro_slots[kMacroCount];
mark_record mark = {-1, nullptr};
int32_t overwrite_mode = 0;

void mark_clear() {
    mark.position = -1;
    mark.buffer = nullptr;
}

void cut_buffer_copy(const textbuf_record *tb, int32_t start, int32_t end) {
    if (start < 0) start = 0;
    if (end > tb->length) end = tb->length;
    int32_t n = end - start;
    if (n < 0) n = 0;
    if (n > kCutBufferSize) n = kCutBufferSize;
    if (n > 0) std::memcpy(cut_buffer.bytes, tb->text + start, size_t(n));
    cut_buffer.length = n;
}

void editor_forget_buffer(const textbuf_record *tb) {
    if (mark.buffer == tb) mark_clear();
}

