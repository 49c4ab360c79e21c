// Sound's part in exit: this library plays no sound, so there is nothing to
// stop.
#include "glk/core/services.h"

void sound_shutdown_at_exit() {}
