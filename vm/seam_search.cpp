// Placeholder until the search operations exist.
#include "vm/fatal.h"
#include "vm/services.h"

// Each search entry point ignores its key, table and option operands and reports a fatal error
// naming its opcode.
uint32_t searchLinear(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    reportFatalError("linearsearch is not yet available");
}
uint32_t searchBinary(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    reportFatalError("binarysearch is not yet available");
}
// Six operands, not seven: a linked list has no structure size or count.
uint32_t searchLinked(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    reportFatalError("linkedsearch is not yet available");
}
