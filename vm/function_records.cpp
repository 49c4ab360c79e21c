/*
 * Decodes a function header at a VM address into a FunctionRecord. A header that lies in the image
 * and has a known type goes into its address-indexed slot; any other header goes into the one
 * shared unkept record, which the next such decode overwrites.
 */
#include "vm/function_records.h"

#include "vm/fatal.h"
#include "vm/memory.h"

void clearFunctionRecords() {
    for (FunctionRecord &slot : gVM.functions.slots) slot = {kNoFunction, 0, 0, 0, 0, {}};
}

FunctionRecord &decodeFunction(uint32_t address) {
    FunctionRecord r{address, 0, memRead8(address), address + 1, 0, {}};
    // Local-format pairs of (size, count) bytes end at a zero count, and each nonzero count adds
    // to the locals: pairs (4,3),(4,2),(0,0) give 5 locals, with code starting 6 bytes after the
    // type byte.
    for (;;) {
        const uint32_t size = memRead8(r.codeStart), count = memRead8(r.codeStart + 1);
        r.codeStart += 2;
        if (size != 4 && size != 0) reportFatalError("Local variable wasn't 4 bytes wide");
        if (count == 0) break;
        r.locals += count;
    }
    // The count lives in one byte of the format word; a larger frame still
    // says it holds 4-byte locals.
    if (r.locals != 0) r.formatWord = 0x04000000u | uint32_t(r.locals > 255 ? 255 : r.locals) << 16;
    // The header counts as in the image only when its code starts past the address and at or below
    // the start of RAM.
    const bool inImage = r.codeStart > address && r.codeStart <= gVM.memory.ramStart;
    const bool known = r.type == kStackArgsFunction || r.type == kLocalArgsFunction;
    FunctionRecord &keep = inImage && known ? gVM.functions.slots[address & (kFunctionSlots - 1)]
                                            : gVM.functions.unkept;
    keep = r;
    return keep;
}
