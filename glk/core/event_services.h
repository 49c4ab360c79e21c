// Services of the window system, the key maps and the file selector that
// the event wait, the message line, the prompts and the settings reader
// call.  Each program links the real ones; tests link fakes.
#pragma once

#include <cstdint>

#include "glk/glk.h"
#include "glk/core/screen_driver.h"

// The window system and the key maps.
#include "glk/windows/keymaps.h"
#include "glk/windows/windows.h"

// The full-screen file selector.  `name` holds the typed name as a C string
// on entry and the chosen path on 1; it is file_select_name_size bytes long.
constexpr int32_t file_select_name_size = 4097;
int32_t file_select(const char *start_directory, char *name, const char *pattern, int32_t flags);
