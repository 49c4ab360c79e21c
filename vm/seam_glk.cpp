// Placeholder until the Glk bridge exists.
#include "vm/fatal.h"
#include "vm/services.h"

void initGlkBridge() {}
uint32_t callGlkFunction(uint32_t, uint32_t, uint32_t *) {
    reportFatalError("glk is not yet available");
}
