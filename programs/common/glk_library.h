// The library's Glk functions and object records, as the dispatch layer
// reaches them.
#pragma once

#include "glk/dispatch/dispatch.h"

// Every Glk function that the library itself implements; the picture and
// sound functions are left null for the program to supply.
glk_function_table glk_library_functions();

// Installs the library's functions with the program's own picture and sound
// functions and its sound channels' rock place, and the window system's
// pager as the exit's.
void glk_library_install(void (*add_build_functions)(glk_function_table *table),
                         dispatch_rock *(*schannel_rock)(schanid_t chan));
