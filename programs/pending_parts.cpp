// Do-nothing stand-ins for the parts of the library that are not built yet,
// so that the program links.  Each goes when its part arrives.
#include "glk/core/event_seams.h"
#include "glk/core/glk.h"
#include "glk/core/program_entry.h"
#include "glk/dispatch/dispatch.h"

// File references: the prompts' default name is not kept, and no file
// reference can be made.
void default_name_set(const char *) {}
frefid_t glk_fileref_create_temp(glui32, glui32) { return nullptr; }
frefid_t glk_fileref_create_by_name(glui32, char *, glui32) { return nullptr; }
frefid_t glk_fileref_create_by_prompt(glui32, glui32, glui32) { return nullptr; }
frefid_t glk_fileref_create_from_fileref(glui32, frefid_t, glui32) { return nullptr; }
void glk_fileref_destroy(frefid_t) {}
frefid_t glk_fileref_iterate(frefid_t, glui32 *rockptr) {
    if (rockptr) *rockptr = 0;
    return nullptr;
}
glui32 glk_fileref_get_rock(frefid_t) { return 0; }
void glk_fileref_delete_file(frefid_t) {}
glui32 glk_fileref_does_file_exist(frefid_t) { return 0; }
dispatch_rock *fileref_dispatch_rock(frefid_t) {
    static dispatch_rock unused{};
    return &unused;
}

// File selector: always cancelled.
int32_t file_select(const char *, char *, const char *, int32_t) { return 0; }
