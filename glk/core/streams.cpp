// The stream list and current stream, stream records, closing and the Glk
// functions that look streams up rather than move data.
#include <unistd.h>

#include <cstdlib>

#include "glk/core/event.h"
#include "glk/core/window_services.h"
#include "glk/core/message.h"
#include "glk/core/links.h"
#include "glk/core/stream_record.h"
#include "glk/dispatch/dispatch.h"

stream_record *stream_list = nullptr;
stream_record *current_stream = nullptr;

stream_record *stream_create_record(glui32 kind, glui32 readable, glui32 writable, glui32 rock) {
    stream_record *str = static_cast<stream_record *>(std::calloc(1, sizeof(stream_record)));
    if (!str) return nullptr;
    str->magic = kStreamMagic;
    str->rock = rock;
    str->kind = kind;
    str->readable = readable;
    str->writable = writable;
    str->next = stream_list;
    if (stream_list) stream_list->prev = str;
    stream_list = str;
    registry_object_created(str, object_class_Stream, &str->disprock);
    return str;
}

static void stream_unlink(stream_record *str) {
    if (str->prev) str->prev->next = str->next;
    else stream_list = str->next;
    if (str->next) str->next->prev = str->prev;
}

// Closes a saved game's temporary file, and renames it over its target
// when `whole`; otherwise it goes and the old file stays.
static void end_save_beside(stream_record *str, bool whole) {
    if (std::fclose(str->file) != 0) whole = false;
    str->file = nullptr;
    if (!whole || std::rename(str->temp_name, str->target_name) != 0) unlink(str->temp_name);
    std::free(str->temp_name);
    std::free(str->target_name);
    str->temp_name = str->target_name = nullptr;
}

// A saved game written beside its target replaces the target only when
// every byte reached the disk and no second ending signal gave it up.
static void finish_save_beside(stream_record *str) {
    std::FILE *file = str->file;
    end_save_beside(str, !str->write_failed && !event_saves_given_up() && std::fflush(file) == 0 &&
                             !std::ferror(file) && fsync(fileno(file)) == 0);
}

void stream_delete_record(stream_record *str) {
    if (str == current_stream) current_stream = nullptr;
    installed_window_services->drop_echo(str);
    registry_object_destroyed(str, object_class_Stream, str->disprock);
    str->magic = 0;
    link_spans_free(str->link_spans);
    str->link_spans = nullptr;
    if (str->kind == stream_kind_file && str->file) {
        if (str->temp_name) finish_save_beside(str);
        else std::fclose(str->file);
        str->file = nullptr;
    } else if (str->kind == stream_kind_memory && str->buffer_start) {
        registry_array_released(str->buffer_start, str->buffer_length, kRetainedBufferType,
                                str->array_rock);
    }
    stream_unlink(str);
    std::free(str);
}

void stream_fill_result(const stream_record *str, stream_result_t *result) {
    if (!result) return;
    result->readcount = str->readcount;
    result->writecount = str->writecount;
}

// At the end of the run, a saved game that nothing was written to is not
// made: the end came between the opening and the save (a signal), and an
// empty file must not take the old one's place.
void streams_close_files() {
    stream_record *str = stream_list;
    while (str) {
        stream_record *older = str->next;
        if (str->kind == stream_kind_file && str->temp_name && str->writecount == 0)
            end_save_beside(str, false);
        if (str->kind == stream_kind_file) stream_delete_record(str);
        str = older;
    }
}

void streams_flush_at_abnormal_end() {
    for (stream_record *str = stream_list; str; str = str->next) {
        if (str->kind != stream_kind_file || !str->file) continue;
        if (str->temp_name) unlink(str->temp_name);
        else if (str->writable) std::fflush(str->file);
    }
}

void stream_set_current(stream_record *str) { current_stream = str; }

dispatch_rock *stream_dispatch_rock(strid_t str) { return &str->disprock; }

void glk_stream_close(strid_t str, stream_result_t *result) {
    if (!str) {
        library_error("stream_close: invalid ref.");
        return;
    }
    if (str->kind == stream_kind_window) {
        library_error("stream_close: cannot close window stream");
        return;
    }
    stream_fill_result(str, result);
    stream_delete_record(str);
}

strid_t glk_stream_iterate(strid_t str, glui32 *rockptr) {
    stream_record *next = str ? str->next : stream_list;
    if (rockptr) *rockptr = next ? next->rock : 0;
    return next;
}

glui32 glk_stream_get_rock(strid_t str) {
    if (!str) {
        library_error("stream_get_rock: invalid ref.");
        return 0;
    }
    return str->rock;
}

void glk_stream_set_current(strid_t str) { stream_set_current(str); }

strid_t glk_stream_get_current(void) { return current_stream; }
