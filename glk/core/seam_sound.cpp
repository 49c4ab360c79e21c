// Placeholder for the sound system's part in exit: no sound was started.
#include "glk/core/seams.h"

void sound_shutdown_at_exit() {}
