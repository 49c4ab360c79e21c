// What makes one program of the two: its screen driver and everything it
// does its own way (pictures, sounds, graphics windows, the banner and the
// Latin-1 display map).  Each program's main hands its record to
// program_main, which installs every part in the layer that calls it.
#pragma once

#include <cstdint>

#include "glk/core/build_answers.h"
#include "glk/core/screen_driver.h"
#include "glk/core/sound_steps.h"
#include "glk/dispatch/dispatch.h"
#include "glk/windows/kinds.h"

struct program_build {
    const screen_driver *screen;
    // Display codes of Latin-1 A0-FF, 0 where the display has none.
    const unsigned char *latin1_display_map;
    // The banner for -version and -credits; returns 1.
    int32_t (*print_version)(int32_t credits);
    // The picture and sound-channel Glk functions, and where a channel keeps
    // its dispatch rock.
    void (*add_glk_functions)(glk_function_table *table);
    dispatch_rock *(*schannel_rock)(schanid_t chan);
    const build_answers *answers;
    // Graphics windows and pictures in text buffers; null for none.
    const graphics_operations *graphics;
    // The sound's steps in the event wait and at exit; null for no sound.
    const sound_steps *sound;
};

// Installs the build, the library's own functions with the dispatch layer,
// the VM's host, the setup screens, the fatal-error path's display restore
// and the stop of the story that ending signals ask for.
void program_install(const program_build &build);
