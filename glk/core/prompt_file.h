// The file-name prompt: what it asks and offers for each kind of file.
#pragma once

#include <cstdint>
#include <string>

#include "glk/core/glk.h"

// The message line's line prompt: edits buffer[0..*length) with room for
// `capacity` characters; 1 when accepted, 0 when cancelled, *length written
// back either way.  No terminator is added.
int32_t prompt_line(const char *prompt, char *buffer, int32_t capacity, int32_t *length);

// "Enter saved game to store: " and the like, for a usage and file mode.
std::string file_prompt_text(glui32 usage, glui32 fmode);
// The extension offered with the default name: ".sav", ".txt", ...
const char *file_prompt_extension(glui32 usage);
// "Overwrite \"name\"? [y/n] ".
std::string overwrite_question(const char *name);
