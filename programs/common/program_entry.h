// The program entry both programs share: settings, command line, usage text
// or banner, then the display, the library and the story.
#pragma once

#include "programs/common/program_build.h"
#include "vm/loader.h"

// Installs the build, then runs the program; the programs' main returns
// what this returns.  It answers 1 after the usage text or the banner;
// every other run ends inside glk_exit.
int program_main(int argc, char **argv, const program_build &build);

// The story arguments collected from the command line; valid for the run.
extern game_args startup_game_args;

// The file prompts' default name (kept with the file references).
void default_name_set(const char *name);
