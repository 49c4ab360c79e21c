// Placeholder until the undo store exists: nothing is ever recorded.
#include "vm/services.h"

void initUndoStore(uint32_t) {}
void closeUndoStore() {}
void clearUndoStore() {}
uint32_t pushUndoState(uint32_t *, uint32_t *) { return 0; }
uint32_t popUndoState(uint32_t *, uint32_t, uint32_t) { return 1; }
