// Opening streams: on a window, on a file named by a file reference or by
// path, and on a caller's memory buffer.
#include <sys/stat.h>

#include <cstring>

#include "glk/core/fileref.h"
#include "glk/core/services.h"
#include "glk/core/stream_record.h"
#include "glk/dispatch/dispatch.h"

int pathname_open_ready = 0;

// fopen that treats a directory like a missing file (reading one would
// "succeed" on Linux and fail at the first read).
static std::FILE *open_plain_file(const char *name, const char *mode) {
    std::FILE *file = std::fopen(name, mode);
    if (!file) return nullptr;
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

const char *stream_file_mode(glui32 fmode, glui32 textmode) {
    switch (fmode) {
    case filemode_Write: return textmode ? "w" : "wb";
    case filemode_Read: return textmode ? "r" : "rb";
    case filemode_ReadWrite: return textmode ? "r+" : "r+b";
    case filemode_WriteAppend: return textmode ? "a" : "ab";
    default: return nullptr;
    }
}

stream_record *stream_open_window(window_record *win) {
    stream_record *str = stream_create_record(stream_kind_window, 0, 1, 0);
    if (str) str->window = win;
    return str;
}

strid_t glk_stream_open_file(frefid_t fileref, glui32 fmode, glui32 rock) {
    if (!fileref) {
        library_error("stream_open_file: invalid fileref ref.");
        return nullptr;
    }
    const char *mode = stream_file_mode(fmode, fileref->textmode);
    std::FILE *file = mode ? open_plain_file(fileref->name, mode) : nullptr;
    if (!file) {
        library_error("stream_open_file: unable to open file.");
        return nullptr;
    }
    glui32 readable = fmode == filemode_Read || fmode == filemode_ReadWrite;
    glui32 writable = fmode != filemode_Read;
    stream_record *str = stream_create_record(stream_kind_file, readable, writable, rock);
    if (!str) {
        library_error("stream_open_file: unable to create stream.");
        std::fclose(file);
        return nullptr;
    }
    str->file = file;
    return str;
}

stream_record *stream_open_pathname(const char *pathname, glui32 textmode, glui32 rock) {
    if (!pathname) return nullptr;
    std::FILE *file = open_plain_file(pathname, textmode ? "r" : "rb");
    if (!file) return nullptr;
    stream_record *str = stream_create_record(stream_kind_file, 1, 0, rock);
    if (!str) {
        std::fclose(file);
        return nullptr;
    }
    str->file = file;
    return str;
}

stream_record *open_pathname_if_ready(const char *pathname, glui32 textmode, glui32 rock) {
    if (!pathname_open_ready) return nullptr;
    return stream_open_pathname(pathname, textmode ? 1 : 0, rock);
}

strid_t glk_stream_open_memory(char *buf, glui32 buflen, glui32 fmode, glui32 rock) {
    if (fmode != filemode_Write && fmode != filemode_Read && fmode != filemode_ReadWrite) {
        library_error("stream_open_memory: illegal filemode");
        return nullptr;
    }
    stream_record *str = stream_create_record(stream_kind_memory, fmode != filemode_Write,
                                              fmode != filemode_Read, rock);
    if (!str) {
        library_error("stream_open_memory: unable to create stream.");
        return nullptr;
    }
    if (buf && buflen) {
        unsigned char *start = reinterpret_cast<unsigned char *>(buf);
        str->buffer_start = start;
        str->position = start;
        str->buffer_length = buflen;
        str->buffer_end = start + buflen;
        str->end_of_data = fmode == filemode_Write ? start : str->buffer_end;
        registry_array_retained(buf, buflen, kRetainedBufferType, &str->array_rock);
    }
    return str;
}
