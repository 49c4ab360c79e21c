// File references: the record that names a file a story may open as a
// stream, the list of all of them, and the default name that file-name
// prompts offer.
#pragma once

#include "glk/glk.h"

constexpr glui32 kFilerefMagic = 0x1B46;

struct fileref_record {
    glui32 magic;        // kFilerefMagic while alive, 0 once deleted
    glui32 rock;
    char *name;          // own copy, from the standard allocator
    glui32 type;         // usage & fileusage_TypeMask
    glui32 textmode;     // 1 when the usage had fileusage_TextMode
    dispatch_rock disprock; // what the object registry returned (class 2)
    fileref_record *next; // older
    fileref_record *prev; // newer
};

// Every file reference, newest first.
extern fileref_record *fileref_list;

// A new record for a copy of `name`, linked at the head of the list and
// registered with the object registry; null when memory runs out.
fileref_record *fileref_create_record(const char *name, glui32 usage, glui32 rock);
// Unregisters, unlinks and frees the record and its name.
void fileref_delete_record(fileref_record *fref);

// Where a file reference keeps its dispatch rock, for the dispatch layer.
dispatch_rock *fileref_dispatch_rock(frefid_t fref);

// 1 when `name` is a plain file, following symbolic links; a directory,
// a device or a dangling link is not.
int file_exists(const char *name);

// The name a story asked for, made safe to use in the working directory:
// at most 255 characters, "" becomes "X", and "/", a leading "." and control
// characters become "-".  The result is the caller's to free; null when
// memory runs out.
char *story_file_name(const char *name);

// The default file name the prompts offer (at most 255 characters).
constexpr int kDefaultNameSize = 256;
extern char default_name[kDefaultNameSize];
// `name` without the extension of its last path component, in a static
// buffer of kDefaultNameSize bytes (longer names are cut).
const char *default_name_from(const char *name);
void default_name_set(const char *name);
