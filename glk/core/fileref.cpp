// File references: records, the list, and the Glk fileref functions other
// than the prompt.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "glk/core/disk_name.h"
#include "glk/core/fileref.h"
#include "glk/core/message.h"
#include "glk/dispatch/dispatch.h"

// Creates file references as records on the heap, kept in a doubly linked list with the newest at
// the head. Each record is registered with the object registry when it is made and unregistered
// before it is unlinked. Names are kept in the library's Latin-1 form and turned into disk names
// by disk_name only when the file system is touched (stat, unlink, mkstemp). Creation failures go
// to library_error and yield null.
fileref_record *fileref_list = nullptr;

namespace {

// The copy includes the terminator; null when memory runs out, and callers must pass a non-null
// string.
char *copy_string(const char *text) {
    const size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

// Where temporary files go: $TMPDIR when set, else /tmp; in the library's
// Latin-1, so a $TMPDIR that Latin-1 cannot name is passed over for /tmp.
// The caller frees it; null when memory runs out.
char *temp_directory() {
    const char *dir = std::getenv("TMPDIR");
    if (dir && *dir) {
        bool whole = false;
        char *name = name_from_disk(dir, &whole);
        // A failed conversion returns null, so the caller gets no /tmp fallback; a partial one is
        // dropped in favour of /tmp.
        if (!name || whole) return name;
        std::free(name);
    }
    return copy_string("/tmp");
}

}  // namespace

fileref_record *fileref_create_record(const char *name, glui32 usage, glui32 rock) {
    // calloc leaves prev null and story_named 0 until they are set.
    auto *fref = static_cast<fileref_record *>(std::calloc(1, sizeof(fileref_record)));
    if (!fref) return nullptr;
    fref->name = copy_string(name);
    if (!fref->name) {
        std::free(fref);
        return nullptr;
    }
    fref->magic = kFilerefMagic;
    fref->rock = rock;
    fref->type = usage & fileusage_TypeMask;
    fref->textmode = (usage & fileusage_TextMode) ? 1 : 0;
    fref->next = fileref_list;
    if (fileref_list) fileref_list->prev = fref;
    fileref_list = fref;
    // Registration comes last, so the registry only ever sees a complete, linked record.
    registry_object_created(fref, object_class_Fileref, &fref->disprock);
    return fref;
}

void fileref_delete_record(fileref_record *fref) {
    // Unregistering comes first, while the record is still whole; a zero magic then marks it dead.
    registry_object_destroyed(fref, object_class_Fileref, fref->disprock);
    fref->magic = 0;
    std::free(fref->name);
    fref->name = nullptr;
    // A record with no newer neighbour is the head, so the head moves to the next older record.
    if (fref->prev) fref->prev->next = fref->next;
    else fileref_list = fref->next;
    if (fref->next) fref->next->prev = fref->prev;
    std::free(fref);
}

dispatch_rock *fileref_dispatch_rock(frefid_t fref) { return &fref->disprock; }

int file_exists(const char *name) {
    char *disk = disk_name(name);
    struct stat info;
    const bool exists = disk && stat(disk, &info) == 0 && S_ISREG(info.st_mode);
    std::free(disk);
    return exists ? 1 : 0;
}

frefid_t glk_fileref_create_temp(glui32 usage, glui32 rock) {
    static const char kPattern[] = "/vell-XXXXXX";
    // mkstemp fills the final six characters of the disk name. Because they are ASCII, copying
    // them back into the same place in the Latin-1 name makes the fileref name the file that was
    // actually created.
    constexpr size_t kFilled = 6;  // the X's mkstemp replaces, ASCII in both forms
    char *dir = temp_directory();
    char *name = dir ? static_cast<char *>(std::malloc(std::strlen(dir) + sizeof kPattern)) : nullptr;
    char *disk = nullptr;
    int fd = -1;
    if (name) {
        std::strcpy(name, dir);
        std::strcat(name, kPattern);
        disk = disk_name(name);
        if (disk) fd = mkstemp(disk);
    }
    fileref_record *fref = nullptr;
    if (fd >= 0) {
        // Only the empty file is kept on disk; a stream opens it later by name.
        close(fd);
        std::memcpy(name + std::strlen(name) - kFilled, disk + std::strlen(disk) - kFilled, kFilled);
        fref = fileref_create_record(name, usage, rock);
        // When no record can be made, the file just created is removed, so no nameless file is
        // left behind.
        if (!fref) unlink(disk);
    }
    std::free(dir);
    std::free(name);
    std::free(disk);
    if (!fref) library_error("fileref_create_temp: unable to create fileref.");
    return fref;
}

frefid_t glk_fileref_create_by_name(glui32 usage, char *name, glui32 rock) {
    // The cleaned name is copied into the record and then freed here.
    char *safe = story_file_name(name, usage);
    fileref_record *fref = safe ? fileref_create_record(safe, usage, rock) : nullptr;
    std::free(safe);
    if (fref) fref->story_named = 1;
    if (!fref) library_error("fileref_create_by_name: unable to create fileref.");
    return fref;
}

frefid_t glk_fileref_create_from_fileref(glui32 usage, frefid_t fref, glui32 rock) {
    if (!fref) {
        library_error("fileref_create_from_fileref: invalid ref");
        return nullptr;
    }
    fileref_record *copy = fileref_create_record(fref->name, usage, rock);
    // The copy takes its name and story_named from the original, but its type and text mode from
    // the new usage.
    if (copy) copy->story_named = fref->story_named;
    if (!copy) library_error("fileref_create_from_fileref: unable to create fileref.");
    return copy;
}

void glk_fileref_destroy(frefid_t fref) {
    if (!fref) {
        library_error("fileref_destroy: invalid ref");
        return;
    }
    fileref_delete_record(fref);
}

frefid_t glk_fileref_iterate(frefid_t fref, glui32 *rockptr) {
    // A null argument starts at the newest record. After the oldest record the result is null, and
    // the rock is set to 0.
    fileref_record *next = fref ? fref->next : fileref_list;
    if (rockptr) *rockptr = next ? next->rock : 0;
    return next;
}

glui32 glk_fileref_get_rock(frefid_t fref) {
    if (!fref) {
        library_error("fileref_get_rock: invalid ref.");
        return 0;
    }
    return fref->rock;
}

glui32 glk_fileref_does_file_exist(frefid_t fref) {
    if (!fref) {
        library_error("fileref_does_file_exist: invalid ref");
        return 0;
    }
    return file_exists(fref->name) ? 1 : 0;
}

void glk_fileref_delete_file(frefid_t fref) {
    if (!fref) {
        library_error("fileref_delete_file: invalid ref");
        return;
    }
    char *disk = disk_name(fref->name);
    // A name that cannot be converted deletes nothing, and unlink's result is ignored.
    if (disk) unlink(disk);
    std::free(disk);
}
