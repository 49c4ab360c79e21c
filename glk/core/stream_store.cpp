#include "glk/core/stream_store.h"

#include "glk/core/stream_record.h"

glui32 stream_store_buffer(strid_t str, const char *buf, glui32 len) {
    if (!str || !str->writable) return 0;
    switch (str->kind) {
    case stream_kind_file:
        std::clearerr(str->file);
        stream_put_buffer(str, buf, len);
        return std::fflush(str->file) == 0 && !std::ferror(str->file);
    case stream_kind_memory: {
        const bool room = str->position && uint64_t(str->buffer_end - str->position) >= len;
        stream_put_buffer(str, buf, len);
        return room || len == 0;
    }
    default:
        stream_put_buffer(str, buf, len);
        return 1;
    }
}
