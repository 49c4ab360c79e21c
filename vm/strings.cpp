// Compressed strings: decoding through the story's decoding table, with
// embedded strings and functions.
#include "vm/fatal.h"
#include "vm/interpreter.h"
#include "vm/memory.h"
#include "vm/output_tasks.h"
#include "vm/stack.h"

namespace {

enum : uint32_t {
    kNodeBranch = 0,
    kNodeEnd = 1,
    kNodeCharacter = 2,
    kNodeCString = 3,
    kNodeIndirect = 8,
    kNodeDoubleIndirect = 9,
    kNodeIndirectArgs = 10,
    kNodeDoubleIndirectArgs = 11,
};

[[noreturn, gnu::cold]] void infiniteStrings() {
    reportFatalError("String table prints infinite strings!");
}

// A root that is a leaf is handled again and again without reading a bit:
// only a filter (or an embedded function) can ever change what it prints.
// A leaf that runs no story code at all (an empty C string, even through a
// filter) would repeat for ever inside one operation.
void checkLeafRoot(uint32_t node, uint32_t type) {
    const bool reference = type >= kNodeIndirect && type <= kNodeDoubleIndirectArgs;
    if ((type == kNodeCharacter || type == kNodeCString || reference) &&
        gVM.registers.iosysMode != kIosysFilter)
        infiniteStrings();
    if (type == kNodeCString && memRead8(node + 1) == 0) infiniteStrings();
    if (reference) {
        uint32_t object = memRead32(node + 1);
        if (type == kNodeDoubleIndirect || type == kNodeDoubleIndirectArgs)
            object = memRead32(object);
        if (memRead8(object) == 0xE0 && memRead8(object + 1) == 0) infiniteStrings();
    }
}

// Enters what a reference node names: a string to print or a function to
// call.  The stub that resumes the current string is already pushed.
OutputStep enterReference(uint32_t node, uint32_t type, uint32_t &address, uint32_t &bit,
                          bool &nested) {
    uint32_t object = memRead32(node + 1);
    if (type == kNodeDoubleIndirect || type == kNodeDoubleIndirectArgs) object = memRead32(object);
    nested = false;
    switch (memRead8(object)) {
    case 0xE0:
        return printCString(object + 1);
    case 0xE1:
        address = object + 1;
        bit = 0;
        nested = true;
        return kTaskDone;
    case 0xC0:
    case 0xC1: {
        uint32_t count = 0;
        if (type == kNodeIndirectArgs || type == kNodeDoubleIndirectArgs) {
            count = memRead32(node + 5);
            uint32_t *args = reserveArguments(count);
            for (uint32_t k = 0; k < count; ++k) args[count - 1 - k] = memRead32(node + 9 + 4 * k);
        }
        return callFunction(object, count);
    }
    default:
        reportFatalError("Embedded object in string has unknown type");
    }
}

}  // namespace

OutputStep decodeCompressed(uint32_t address, uint32_t bit) {
    for (;;) {
        uint32_t node = memRead32(gVM.registers.stringTable + 8);
        uint32_t type = memRead8(node);
        if (type == kNodeBranch) {
            uint32_t byte = memRead8(address);
            do {
                const uint32_t side = (byte >> bit) & 1;
                if (++bit > 7) {
                    bit = 0;
                    byte = memRead8(++address);
                }
                node = memRead32(node + 1 + 4 * side);
                type = memRead8(node);
            } while (type == kNodeBranch);
        } else {
            checkLeafRoot(node, type);
        }
        switch (type) {
        case kNodeEnd:
            return kTaskDone;
        case kNodeCharacter: {
            const uint32_t character = memRead8(node + 1);
            if (gVM.registers.iosysMode == kIosysGlk) putGlkCharacter(character);
            else if (gVM.registers.iosysMode != kIosysNull)
                return callFilter(character, StubType::compressedString, bit, address);
            break;
        }
        case kNodeCString:
            pushOutputStub(StubType::compressedString, bit, address);
            return printCString(node + 1);
        case kNodeIndirect:
        case kNodeDoubleIndirect:
        case kNodeIndirectArgs:
        case kNodeDoubleIndirectArgs: {
            pushOutputStub(StubType::compressedString, bit, address);
            bool nested = false;
            const OutputStep step = enterReference(node, type, address, bit, nested);
            if (!nested) return step;
            break;
        }
        default:
            reportFatalError("Unknown string table node type");
        }
    }
}
