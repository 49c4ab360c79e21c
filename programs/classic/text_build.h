// What vell-classic links in place of the graphical program's pictures,
// sounds and graphics windows, its banner and its Latin-1 display map.
#pragma once

#include "glk/dispatch/dispatch.h"

// The picture and sound-channel Glk functions, which only refuse.
void text_build_add_functions(glk_function_table *table);
// No channel ever exists; a rock place for the registry all the same.
dispatch_rock *schannel_dispatch_rock(schanid_t chan);
