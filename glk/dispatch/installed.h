// What the program installed, for the call switch and the registry.
#pragma once

#include "glk/dispatch/dispatch.h"

extern const glk_function_table *installed_glk_functions;
extern const dispatch_rock_places *installed_rock_places;
