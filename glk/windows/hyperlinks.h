// Hyperlinks of windows: completing a window's hyperlink request.
#pragma once

#include <cstdint>

#include "glk/windows/windows.h"

// Clears the window's hyperlink request and stores a Hyperlink event.
void hyperlink_accept(window_record *win, int32_t value);
