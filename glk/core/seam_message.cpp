// Placeholder for the message line's error report: reports are dropped
// until the message line exists.
#include "glk/core/seams.h"

void library_error(const char *) {}
