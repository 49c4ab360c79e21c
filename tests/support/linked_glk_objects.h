// The object registry's view of a program that links the core's streams and
// file references and has no windows or channels.
#pragma once

#include "glk/dispatch/dispatch.h"

// Sets the four iterate functions of `functions` to the core's streams and
// file references (no windows, no channels) and installs it with their rock
// places.  The table must outlive the program's use of it.
void install_core_objects(glk_function_table *functions);
