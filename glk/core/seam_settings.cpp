// Placeholder for the library settings: -latin keeps its initial value.
#include "glk/core/seams.h"

int32_t setting_latin() { return 0; }
