// What vell-allegro does its own way: the Allegro screen driver, graphics
// windows, pictures and sound channels, and its banner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/allegro/allegro_driver.h"
#include "programs/common/program_build.h"

// The whole graphical build on a screen driver (the Allegro driver in
// vell-allegro).  Making it also gives the Allegro layer what the build
// record has no place for: the sound backend and where the shipped font
// is; and it turns the latin setting on, the window's default (the settings
// file and the command line come after it).
program_build allegro_build(const screen_driver *screen);

// Its parts.
// The picture and sound-channel Glk functions of the Allegro layer.
void allegro_build_add_functions(glk_function_table *table);
// Text buffers and graphics windows draw pictures; modules play.
extern const build_answers allegro_build_answers;
// The sound channels' poll in the event wait, and their end at exit.
extern const sound_steps allegro_build_sound;
// The banner: whether pictures are shown depends on the installed build.
int32_t print_allegro_version(int32_t credits);

// Where the shipped font datafile is looked for: the directory of the
// program file `program_file`, then `data_from_program` taken from that
// directory (where an installation moved as a whole keeps it), then
// `installed_directory` (where the build's installation puts it).
std::vector<std::string> allegro_font_directories(const std::string &program_file,
                                                  const std::string &data_from_program,
                                                  const std::string &installed_directory);
