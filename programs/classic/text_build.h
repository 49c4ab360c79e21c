// What vell-classic has in place of the graphical program's pictures,
// sounds and graphics windows, its banner and its Latin-1 display map.
#pragma once

#include "programs/common/program_build.h"

// The whole text build on a screen driver (the curses driver in
// vell-classic, the fake screen in tests).
program_build text_build(const screen_driver *screen);

// Its parts.
// The picture and sound-channel Glk functions, which only refuse.
void text_build_add_functions(glk_function_table *table);
// No channel ever exists; a rock place for the registry all the same.
dispatch_rock *schannel_dispatch_rock(schanid_t chan);
// No window draws pictures, no music plays.
extern const build_answers text_build_answers;
// Display codes on the PC code page.
extern const unsigned char latin1_display_map[96];
int32_t print_text_version(int32_t credits);
