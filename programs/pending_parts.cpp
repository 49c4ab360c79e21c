// Do-nothing stand-ins for the parts of the library that are not built yet,
// so that the program links.  Each goes when its part arrives.
#include "glk/core/event_services.h"

// File selector: always cancelled.
int32_t file_select(const char *, char *, const char *, int32_t) { return 0; }
