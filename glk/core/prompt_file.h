// The file-name prompt: what it asks and offers for each kind of file.
#pragma once

#include <cstdint>
#include <string>

#include "glk/glk.h"

// "Enter saved game to store: " and the like, for a usage and file mode.
std::string file_prompt_text(glui32 usage, glui32 fmode);
// The extension offered with the default name: ".sav", ".txt", ...
const char *file_prompt_extension(glui32 usage);
// "Overwrite \"name\"? [y/n] ".
std::string overwrite_question(const char *name);
