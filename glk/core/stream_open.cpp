// Opening streams: on a window, on a file named by a file reference or by
// path, and on a caller's memory buffer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "glk/core/disk_name.h"
#include "glk/core/fileref.h"
#include "glk/core/message.h"
#include "glk/core/stream_record.h"
#include "glk/dispatch/dispatch.h"

namespace {

// open(2) flags of each Glk file mode: ReadWrite creates a missing file
// without truncating one that is there.
int open_flags(glui32 fmode) {
    switch (fmode) {
    case filemode_Write: return O_WRONLY | O_CREAT | O_TRUNC;
    case filemode_Read: return O_RDONLY;
    case filemode_ReadWrite: return O_RDWR | O_CREAT;
    case filemode_WriteAppend: return O_WRONLY | O_CREAT | O_APPEND;
    default: return -1;
    }
}

// Opens a file as a stdio stream, treating a directory like a missing file
// (reading one would "succeed" on Linux and fail at the first read).
std::FILE *open_plain_file(const char *name, int flags, const char *mode) {
    const int fd = open(name, flags | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::FILE *file = fdopen(fd, mode);
    if (!file) close(fd);
    return file;
}

char *copy_text(const char *text, size_t length) {
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Length of the directory part of a path, its final "/" included.
size_t directory_length(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? size_t(slash - path) + 1 : 0;
}

// The file a chain of symbolic links leads to (it need not exist yet), the
// caller's to free; null for a chain that loops or cannot be read.
char *follow_links(const char *name) {
    char *path = copy_text(name, std::strlen(name));
    for (int hops = 0; path && hops < 40; ++hops) {
        struct stat info;
        if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char link[4096];
        const ssize_t n = readlink(path, link, sizeof link);
        if (n <= 0 || size_t(n) >= sizeof link) break;
        // A relative link is read from the folder that holds it.
        const size_t folder = link[0] == '/' ? 0 : directory_length(path);
        char *next = static_cast<char *>(std::malloc(folder + size_t(n) + 1));
        if (next) {
            std::memcpy(next, path, folder);
            std::memcpy(next + folder, link, size_t(n));
            next[folder + size_t(n)] = '\0';
        }
        std::free(path);
        path = next;
    }
    std::free(path);
    return nullptr;
}

mode_t creation_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// How a saved game is opened for writing: beside its target, or in place
// when no file can be made beside it.
enum class save_open { beside, in_place, refused };

// Opens a temporary file in the directory of the saved game's target (`name`
// is its name on disk), with the mode the target has (or a new file would
// get); the stream replaces the target with it when it closes whole.  A target that is not a plain
// file (a device, a pipe) is written in place, and so is one whose
// directory takes no new file; a target the player may not write is
// refused, as writing in place would be.
save_open open_save_beside(const fileref_record *fref, const char *name, std::FILE **file,
                           char **temp_name, char **target_name) {
    struct stat info;
    if (fref->story_named && lstat(name, &info) == 0 && S_ISLNK(info.st_mode))
        return save_open::refused;
    char *target = fref->story_named ? copy_text(name, std::strlen(name)) : follow_links(name);
    if (!target) return save_open::refused;
    const bool exists = stat(target, &info) == 0;
    save_open how = save_open::beside;
    if (exists && S_ISDIR(info.st_mode)) how = save_open::refused;
    else if (exists && !S_ISREG(info.st_mode)) how = save_open::in_place;
    else if (exists && access(target, W_OK) != 0) how = save_open::refused;
    static const char kTempPattern[] = ".vell-save-XXXXXX";
    const size_t folder = directory_length(target);
    char *temp = how == save_open::beside
                     ? static_cast<char *>(std::malloc(folder + sizeof kTempPattern))
                     : nullptr;
    if (how == save_open::beside && !temp) how = save_open::refused;
    int fd = -1;
    if (temp) {
        std::memcpy(temp, target, folder);
        std::memcpy(temp + folder, kTempPattern, sizeof kTempPattern);
        fd = mkostemp(temp, O_CLOEXEC);
        if (fd < 0) how = save_open::in_place;
    }
    if (fd >= 0) {
        // A fatal error ends the run without closing streams: its temporary
        // files must not stay behind.
        static bool cleanup_registered = false;
        if (!cleanup_registered) cleanup_registered = std::atexit(streams_flush_at_abnormal_end) == 0;
        fchmod(fd, exists ? info.st_mode & 07777 : creation_mode());
        *file = fdopen(fd, "wb");
        if (!*file) {
            close(fd);
            unlink(temp);
            how = save_open::refused;
        }
    }
    if (how != save_open::beside) {
        std::free(temp);
        std::free(target);
        return how;
    }
    *temp_name = temp;
    *target_name = target;
    return how;
}

}  // namespace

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
    char *name = disk_name(fileref->name);
    std::FILE *file = nullptr;
    char *temp_name = nullptr, *target_name = nullptr;
    save_open how = name ? save_open::in_place : save_open::refused;
    if (mode && name && fmode == filemode_Write && fileref->type == fileusage_SavedGame)
        how = open_save_beside(fileref, name, &file, &temp_name, &target_name);
    if (mode && how == save_open::in_place) {
        const int flags = open_flags(fmode) | (fileref->story_named ? O_NOFOLLOW : 0);
        file = open_plain_file(name, flags, mode);
    }
    std::free(name);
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
        if (temp_name) unlink(temp_name);
        std::free(temp_name);
        std::free(target_name);
        return nullptr;
    }
    str->file = file;
    str->temp_name = temp_name;
    str->target_name = target_name;
    return str;
}

stream_record *stream_open_pathname(const char *pathname, glui32 textmode, glui32 rock) {
    if (!pathname) return nullptr;
    std::FILE *file = open_plain_file(pathname, O_RDONLY, textmode ? "r" : "rb");
    if (!file) return nullptr;
    stream_record *str = stream_create_record(stream_kind_file, 1, 0, rock);
    if (!str) {
        std::fclose(file);
        return nullptr;
    }
    str->file = file;
    return str;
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
