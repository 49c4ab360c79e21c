// A display that shows no Latin-1 character above 0x9F, for test programs
// that link the character tables without a program's own display map.
#include "glk/core/chars.h"

const unsigned char latin1_display_map[96] = {};
