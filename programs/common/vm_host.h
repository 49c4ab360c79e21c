// The VM's view of the library, as the programs install it.
#pragma once

#include "vm/glk_host.h"

// The dispatch layer, the library's Glk functions and streams, and the
// Blorb map of the story file.
extern const GlkHost library_glk_host;
