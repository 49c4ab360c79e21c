// Placeholder until the gestalt answers exist: every selector answers 0.
#include "vm/services.h"

uint32_t answerGestalt(uint32_t, uint32_t) { return 0; }
