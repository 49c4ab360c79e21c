// Placeholder for the window system's per-window style attributes: no window
// is a text buffer or grid yet.  Delete when the window records arrive.
#include "glk/core/styles.h"

const text_attribute *window_style_attributes(winid_t) { return nullptr; }
