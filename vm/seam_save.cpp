// Placeholder until saved games exist: save and restore fail.
#include "vm/services.h"

uint32_t saveGameState(uint32_t *, uint32_t *, uint32_t) { return 1; }
uint32_t restoreGameState(uint32_t *, uint32_t, uint32_t, uint32_t) { return 1; }
