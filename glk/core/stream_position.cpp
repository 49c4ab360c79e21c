// Stream positions: seeking and telling on file and memory streams.
#include "glk/core/message.h"
#include "glk/core/stream_record.h"

void glk_stream_set_position(strid_t str, glsi32 pos, glui32 seekmode) {
    if (!str) {
        library_error("stream_set_position: invalid ref");
        return;
    }
    if (str->kind == stream_kind_file) {
        // Any seek mode other than Current or End is treated as Start.
        int whence = seekmode == seekmode_Current ? SEEK_CUR
                     : seekmode == seekmode_End   ? SEEK_END
                                                  : SEEK_SET;
        fseeko(str->file, off_t(pos), whence);
        // The explicit seek already repositions the file, so the next transfer does not need
        // file_turn to seek again.
        str->last_io = stream_io_none;
    } else if (str->kind == stream_kind_memory) {
        // Memory targets are clamped to the range from the buffer start to end_of_data. For
        // example, with 10 bytes of data, End with pos -3 gives 7, and Current with pos 5 at
        // offset 8 gives 13, clamped to 10.
        int64_t limit = str->end_of_data - str->buffer_start;
        int64_t target = pos;
        // The sum is taken in 64 bits so a glsi32 plus a buffer offset cannot overflow.
        if (seekmode == seekmode_Current) target += str->position - str->buffer_start;
        else if (seekmode == seekmode_End) target += limit;
        if (target < 0) target = 0;
        if (target > limit) target = limit;
        str->position = str->buffer_start + target;
    }
}

glui32 glk_stream_get_position(strid_t str) {
    if (!str) {
        library_error("stream_get_position: invalid ref");
        return 0;
    }
    if (str->kind == stream_kind_file) {
        off_t at = ftello(str->file);
        if (at < 0) return 0;
        // A failed ftello gives 0, and an offset beyond 32 bits saturates at 0xFFFFFFFF.
        return at > off_t(0xFFFFFFFF) ? 0xFFFFFFFF : glui32(at);
    }
    if (str->kind == stream_kind_memory) return glui32(str->position - str->buffer_start);
    // Window streams have no position and always answer 0.
    return 0;
}
