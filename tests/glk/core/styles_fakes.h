// Stand-ins for the window system and the message line, which the style
// code calls.
#pragma once

#include <string>

#include "glk/core/attributes.h"
#include "glk/glk.h"

// A window as the style functions see it: its copied style attributes, or
// none for a window that is not a text buffer or grid.
struct window_record {
    const text_attribute *styles;
};

extern std::string fake_last_library_error;
