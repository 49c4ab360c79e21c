// Placeholder for the message line's key prompt: answers at once with
// Return until the message line exists.
#include "glk/core/seams.h"

int32_t prompt_key(const char *, int) { return 13; }
