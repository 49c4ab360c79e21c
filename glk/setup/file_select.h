// The file selector: a full-screen chooser of a file name that the line
// prompt opens with up-arrow.  It shows the directory, a column of the files
// that match a filter and a column of subdirectories, and lets the player
// edit the name and the filter.  It draws only through the screen driver.
#pragma once

#include <cstddef>
#include <cstdint>

// Flag bits of file_select (the line prompt passes none).
enum : int32_t {
    file_select_skip_filter = 1,    // Tab passes over the filter field
    file_select_existing_only = 2,  // Enter accepts only a file that exists
    file_select_fixed_name = 4,     // the name cannot be edited
    file_select_no_escape = 8,      // Esc does nothing
    file_select_start_only = 16,    // every listing shows the start directory
};

// Lets the player choose a file, starting in `start_directory` with the
// name in `name` (a C string in a buffer of `size` bytes, possibly with a
// directory part) and the filter `pattern`.  Answers 1 with the chosen path
// in `name` (absolute and canonical when it was made from a relative name),
// or 0 with `name` empty when the player cancels.  The name never grows past
// size - 1 characters: typing stops there, and a path that would not fit is
// not accepted.  The three arguments and the answer are Latin-1 names of
// the library.  A path that Latin-1 cannot write is not accepted either,
// except as its part below the working directory when that part can be
// written (the working directory's own name being beyond Latin-1).
int32_t file_select_sized(const char *start_directory, char *name, size_t size,
                          const char *pattern, int32_t flags);
