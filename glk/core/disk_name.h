// File names are Latin-1 inside the library, one byte a character, as the
// player types them and as stories give them; on disk they are UTF-8.
// Every name the library hands to the file system goes through disk_name,
// and every name it takes back from the file system (a directory listing,
// the working directory, the program's own path) through name_from_disk.
//
// Both answer a new C string from the standard allocator, which the caller
// frees, or null when memory runs out.  (Plain buffers: the file units that
// call them stay free of library template code.)
#pragma once

// The UTF-8 form of a Latin-1 name: bytes below 128 stay, the others become
// their two-byte sequences.
char *disk_name(const char *name);

// The Latin-1 form of a name from the file system.  An invalid byte, or a
// character beyond U+00FF, has no Latin-1 form and becomes "?"; `*whole`
// (when given) says whether the name came through without one.  A name
// that did not come through whole names another file than the one it came
// from: it may be shown, but never used to reach that file.
char *name_from_disk(const char *disk, bool *whole);
