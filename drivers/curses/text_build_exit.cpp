// The text-mode program plays no sound, so exit has nothing to stop.
#include "glk/core/seams.h"

void sound_shutdown_at_exit() {}
