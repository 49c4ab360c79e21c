/*
 * Answers the story's gestalt selectors with fixed values; any selector not listed answers 0.
 */
#include "vm/gestalt.h"

uint32_t answerGestalt(uint32_t selector, uint32_t argument) {
    switch (selector) {
    case kGestaltGlulxVersion: return 0x00020000;
    case kGestaltTerpVersion: return 0x00010004;
    case kGestaltResizeMem: return 1;
    case kGestaltUndo: return 1;
    // Only I/O systems 0 to 2 are reported as supported.
    case kGestaltIOSystem: return argument <= 2 ? 1 : 0;  // null, filter, Glk
    case kGestaltCacheOps: return 1;
    default: return 0;
    }
}
