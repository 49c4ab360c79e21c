// The program entry both programs share: settings, command line, usage text
// or banner, then the display, the library and the story.
#pragma once

#include "vm/loader.h"

// Runs the program; the programs' main returns what this returns.  It
// answers 1 after the usage text or the banner; every other run ends inside
// glk_exit.
int program_main(int argc, char **argv);

// The story arguments collected from the command line; valid for the run.
extern game_args startup_game_args;

// The file prompts' default name (kept with the file references).
void default_name_set(const char *name);
