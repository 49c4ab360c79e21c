#include "glk/core/stream_store.h"

#include <unistd.h>

#include "glk/core/event.h"
#include "glk/core/stream_record.h"

namespace {

// A saved game goes to its temporary file a piece at a time, each piece on
// the disk before the next: a second ending signal gives the save up
// between two pieces, so within a fraction of a second even on a slow
// disk, and the sync when the stream closes has little left to do.
constexpr glui32 kSavePieceBytes = 16u << 20;

// Whether the bytes put so far reached the file whole.
bool flushed_whole(stream_record *str) { return std::fflush(str->file) == 0 && !std::ferror(str->file); }

bool store_piece(stream_record *str, const char *buf, glui32 len) {
    stream_put_buffer(str, buf, len);
    return flushed_whole(str) && fdatasync(fileno(str->file)) == 0;
}

bool store_save_in_pieces(stream_record *str, const char *buf, glui32 len) {
    for (glui32 done = 0; done < len;) {
        if (event_saves_given_up()) return false;
        const glui32 piece = len - done < kSavePieceBytes ? len - done : kSavePieceBytes;
        if (!store_piece(str, buf + done, piece)) return false;
        done += piece;
    }
    return true;
}

bool store_in_file(stream_record *str, const char *buf, glui32 len) {
    if (str->temp_name) return store_save_in_pieces(str, buf, len);
    stream_put_buffer(str, buf, len);
    return flushed_whole(str);
}

}  // namespace

glui32 stream_store_buffer(strid_t str, const char *buf, glui32 len) {
    if (!str || !str->writable) return 0;
    switch (str->kind) {
    case stream_kind_file: {
        // The answer is about this block alone; an earlier failure still
        // keeps a saved game from replacing its old file.
        if (std::ferror(str->file)) str->write_failed = 1;
        std::clearerr(str->file);
        const bool stored = store_in_file(str, buf, len);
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
