// The sound steps the program installed; none until it does.
#include "glk/core/sound_steps.h"

const sound_steps *installed_sound_steps = nullptr;

void sound_steps_install(const sound_steps *steps) { installed_sound_steps = steps; }
