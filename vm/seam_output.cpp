// Placeholder until string output exists.
#include "vm/fatal.h"
#include "vm/services.h"

// All four output entry points ignore their operands and report the same fatal error, whatever
// values the interpreter passes them.
void streamCharacter(uint32_t) { reportFatalError("string output is not yet available"); }
void streamNumber(uint32_t) { reportFatalError("string output is not yet available"); }
void streamString(uint32_t) { reportFatalError("string output is not yet available"); }
void resumeStringOutput(uint32_t, uint32_t, uint32_t) {
    reportFatalError("string output is not yet available");
}
