// What vell-allegro does its own way: the Allegro screen driver, graphics
// windows, pictures and sound channels, and its banner.
#pragma once

#include <cstdint>

// The banner: whether pictures are shown depends on the installed build.
int32_t print_allegro_version(int32_t credits);
