// File references: the record that names a file a story may open as a
// stream.  The fileref functions themselves live with the file prompts.
#pragma once

#include "glk/core/glk.h"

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
