// A stand-in for the window system, which the style questions ask, and the
// library error the message line shows.
#pragma once

#include <string>

#include "glk/core/attributes.h"
#include "glk/glk.h"

// A window as the style functions see it: its copied style attributes, or
// none for a window that is not a text buffer or grid.
struct window_record {
    const text_attribute *styles;
};

// The library error the message line shows, or "" when it shows none.
std::string last_library_error();
