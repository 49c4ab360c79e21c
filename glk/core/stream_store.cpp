#include "glk/core/stream_store.h"

#include "glk/core/stream_record.h"

glui32 stream_store_buffer(strid_t str, const char *buf, glui32 len) {
    if (!str || !str->writable) return 0;
    switch (str->kind) {
    case stream_kind_file: {
        // The answer is about this block alone; an earlier failure still
        // keeps a saved game from replacing its old file.
        if (std::ferror(str->file)) str->write_failed = 1;
        std::clearerr(str->file);
        stream_put_buffer(str, buf, len);
        const bool stored = std::fflush(str->file) == 0 && !std::ferror(str->file);
        if (!stored) str->write_failed = 1;
        return stored;
    }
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
