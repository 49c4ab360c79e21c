/*
 * Performs a story's glk call by walking the function's prototype string in three passes.
 * prepareGlkArgs counts the descriptors, checks the VM argument count and sizes the shared slot
 * array. loadGlkArgs then turns the VM arguments into slots: it copies strings, looks up objects,
 * and lends or converts arrays. After the host's call, storeGlkArgs walks the prototype again in
 * the same order, writing results back to memory or the VM stack and freeing string copies. Both
 * walks must consume the prototype, VM arguments, slots and converted word arrays in step; a few
 * character functions skip the prototype entirely.
 */
#include "vm/glk_bridge.h"

#include <cstdlib>
#include <vector>

#include "vm/glk_host.h"
#include "vm/fatal.h"
#include "vm/glk_registry.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/state.h"

namespace {

// A reference argument with this value means the VM stack: incoming values are popped and outgoing
// ones pushed instead of going through memory.
constexpr uint32_t kStackReference = 0xFFFFFFFF;

// Both helpers end the process through reportFatalError.
[[noreturn]] void wrongCount() { reportFatalError("Wrong number of arguments to Glk function."); }
[[noreturn]] void illegalFormat() { reportFatalError("Illegal format string."); }

// Set by a descriptor's prefix characters; nullAllowed starts true and is cleared only by '+' or
// ':'.
struct ProtoFlags {
    bool isReference = false;
    bool isArray = false;
    bool passIn = false;
    bool passOut = false;
    bool nullAllowed = true;
    bool isRetained = false;
    bool isResult = false;
};

struct GlkCallContext {
    uint32_t descriptorCount = 0;
    uint32_t slotCount = 0;  // slots the prototype fills with every reference present
    GlkArgument *slots = nullptr;
    // The story's arguments in order: an array takes two (address and length), and a structure
    // reference takes one.
    const uint32_t *vmArgs = nullptr;
    uint32_t vmArgCount = 0;
    // Where a ':' result descriptor's value is written during the store pass.
    uint32_t *result = nullptr;
    uint32_t vmIndex = 0;     // next VM argument
    uint32_t wordArrays = 0;  // #I arrays converted so far
};

// The argument slots and the native copies of #I arrays live in gVM.glk,
// kept from one call to the next.

const char *parseProtoFlags(const char *p, ProtoFlags &f) {
    // Resetting every flag keeps a descriptor from inheriting the previous one's flags; the loop
    // returns at the first non-flag character, where the type begins.
    f = ProtoFlags{};
    for (;; p++) {
        switch (*p) {
        case '<': f.isReference = f.passOut = true; break;
        case '>': f.isReference = f.passIn = true; break;
        case '&': f.isReference = f.passIn = f.passOut = true; break;
        case '+': f.nullAllowed = false; break;
        // ':' marks the call's result: an output reference that takes no VM argument and may not
        // be null.
        case ':': f.isReference = f.passOut = f.isResult = true; f.nullAllowed = false; break;
        case '#': f.isArray = true; break;
        case '!': f.isRetained = true; break;
        default: return p;
        }
    }
}

// Reads a decimal count of at least one digit, so "3IuQa" yields 3 and leaves p at 'I'; any count
// above 1000 is refused, which also keeps n from overflowing.
uint32_t readCount(const char *&p) {
    if (*p < '0' || *p > '9') illegalFormat();
    uint32_t n = 0;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + uint32_t(*p - '0');
        if (n > 1000) illegalFormat();
        p++;
    }
    return n;
}

// Skips a type: two letters for I, C and Q, one for S, a bracketed structure.
void skipType(const char *&p) {
    switch (*p) {
    case 'I': case 'C': case 'Q':
        // Checking the second letter keeps p from stepping past the terminator.
        if (!p[1]) illegalFormat();
        p += 2;
        return;
    case 'S': p++; return;
    case '[': {
        // The first character is '[', so the loop runs to the matching ']' (nested brackets
        // included) and leaves p just past it.
        int depth = 0;
        do {
            if (!*p) illegalFormat();
            if (*p == '[') depth++;
            if (*p == ']') depth--;
            p++;
        } while (depth > 0);
        return;
    }
    default: illegalFormat();
    }
}

void expectClose(const char *&p) {
    if (*p != ']') illegalFormat();
    p++;
}

// Counts `n` descriptors exactly: a reference is its flag slot plus its value
// slots (one, two for an array, one per structure member).
void countDescriptors(const char *&p, uint32_t n, uint32_t &vmArgs, uint32_t &slots) {
    for (uint32_t k = 0; k < n; k++) {
        ProtoFlags f;
        p = parseProtoFlags(p, f);
        uint32_t own;
        if (*p == '[') {
            p++;
            const uint32_t members = readCount(p);
            uint32_t memberArgs = 0;
            own = 0;
            countDescriptors(p, members, memberArgs, own);
            expectClose(p);
        } else {
            skipType(p);
            own = f.isArray ? 2 : 1;
        }
        // For example, &#Cu counts 3 slots (flag, pointer, length) and 2 VM arguments, &+[2IuIu]
        // counts 3 slots and 1 VM argument, and :Iu counts 2 slots and no VM argument.
        if (f.isReference) own += 1;
        slots += own;
        if (!f.isResult) vmArgs += f.isArray ? 2 : 1;
    }
}

void prepareGlkArgs(const char *proto, GlkCallContext &ctx) {
    const char *p = proto;
    // The prototype is a descriptor count followed by the descriptors, and only ':' or the end of
    // the string may follow them.
    ctx.descriptorCount = readCount(p);
    uint32_t vmArgs = 0, slots = 0;
    countDescriptors(p, ctx.descriptorCount, vmArgs, slots);
    if (*p != ':' && *p != '\0') illegalFormat();
    // The count is checked before any slot is allocated or any argument converted.
    if (vmArgs != ctx.vmArgCount) wrongCount();
    ctx.slotCount = slots;
    GlkBridgeState &glk = gVM.glk;
    // The slot array outlives each call and is replaced only when too small; a new one gets 16
    // spare slots, so a call needing 5 slots allocates 21, zeroed by calloc.
    if (glk.slots && glk.slotCapacity < slots) {
        std::free(glk.slots);
        glk.slots = nullptr;
    }
    if (!glk.slots) {
        glk.slotCapacity = slots + 16;
        glk.slots = static_cast<GlkArgument *>(std::calloc(glk.slotCapacity, sizeof(GlkArgument)));
        if (!glk.slots) reportFatalError("Unable to allocate storage for Glk arguments.");
    }
    ctx.slots = glk.slots;
}

GlkArgument &slotAt(const GlkCallContext &ctx, uint32_t index) {
    // Every slot index is held within both this call's slot count and the allocated capacity.
    if (index >= ctx.slotCount || index >= gVM.glk.slotCapacity) illegalFormat();
    return ctx.slots[index];
}

// The address is 64-bit so a structure member address summed past 2^32 is caught; above 0xFFFFFFFC
// no four bytes fit, and the read is reported as bad.
uint32_t readWord(uint64_t address) {
    if (address > 0xFFFFFFFC) reportBadRead(uint32_t(address));
    return memRead32(uint32_t(address));
}

void writeWord(uint64_t address, uint32_t value) {
    if (address > 0xFFFFFFFC) reportBadWrite(uint32_t(address));
    memWrite32(uint32_t(address), value);
}

// Only the 1-byte types Cu, Cs and Cn and the 4-byte types Iu and Is are accepted as array
// elements.
uint32_t elementSize(const char *type) {
    if (type[0] == 'C' && (type[1] == 'u' || type[1] == 's' || type[1] == 'n')) return 1;
    if (type[0] == 'I' && (type[1] == 'u' || type[1] == 's')) return 4;
    illegalFormat();
}

// The native place of an array the library will use for the call: wholly
// inside RAM, or wholly inside the image when the library only reads it.
uint8_t *lendArray(uint32_t address, uint32_t count, uint32_t size, bool writable) {
    // The end is computed in 64 bits so it cannot wrap: address 0xFFFFFF00 with 0x100 four-byte
    // elements ends past 2^32 and fails both range tests.
    const uint64_t end = uint64_t(address) + uint64_t(count) * size;
    if (address >= gVM.memory.ramStart && end <= gVM.memory.endMem) return ramAt(address);
    if (!writable && end <= gVM.memory.ramStart)
        return const_cast<uint8_t *>(gVM.memory.image) + address;
    // An array that straddles the start of RAM fails both tests and is reported as a bad write or
    // read.
    if (writable) reportBadWrite(address);
    reportBadRead(address);
}

void loadArray(GlkCallContext &ctx, const char *&p, const ProtoFlags &f, uint32_t &slot) {
    const uint32_t size = elementSize(p);
    const uint32_t address = ctx.vmArgs[ctx.vmIndex];
    const uint32_t count = ctx.vmArgs[ctx.vmIndex + 1];
    // Writability follows passOut, so an array marked '<' or '&' must lie in RAM.
    uint8_t *place = lendArray(address, count, size, f.passOut);
    void *lent = place;
    // Story memory holds words big-endian (readBE32), so the library gets a native glui32 copy of
    // a 4-byte array; byte arrays are lent in place.
    if (size == 4) {
        // A converted copy cannot outlive the call.
        if (f.isRetained) illegalFormat();
        std::vector<std::vector<glui32>> &arrays = gVM.glk.wordArrays;
        // Copies are indexed by the order the arrays appear in the call, and storeArray meets them
        // in the same order; the vectors persist between calls so their storage is reused.
        if (arrays.size() <= ctx.wordArrays) arrays.resize(ctx.wordArrays + 1);
        std::vector<glui32> &words = arrays[ctx.wordArrays++];
        // The copy is zero-filled first, so an output-only array hands the library zeros rather
        // than stale values.
        words.assign(count, 0);
        if (f.passIn)
            for (uint32_t k = 0; k < count; k++) words[k] = readBE32(place + 4 * uint64_t(k));
        lent = words.data();
    }
    // An array fills two slots: its pointer, then its element count.
    slotAt(ctx, slot++).array = lent;
    slotAt(ctx, slot++).uint = count;
    p += 2;
    ctx.vmIndex += 2;
}

void storeArray(GlkCallContext &ctx, const char *&p, const ProtoFlags &f, uint32_t &slot) {
    const uint32_t size = elementSize(p);
    if (size == 4) {
        // This relies on loadArray having converted this same array at the same position; the
        // store pass resets ctx.wordArrays to 0 so the indexes match.
        const std::vector<glui32> &words = gVM.glk.wordArrays[ctx.wordArrays++];
        if (f.passOut) {
            // This is reached only for arrays loadArray accepted, and loadArray required a passOut
            // array to lie in RAM.
            uint8_t *place = ramAt(ctx.vmArgs[ctx.vmIndex]);
            for (size_t k = 0; k < words.size(); k++) writeBE32(place + 4 * k, words[k]);
        }
    }
    // Byte arrays were lent in place and need no copying back; every array still skips its two
    // slots, two type letters and two VM arguments.
    slot += 2;
    p += 2;
    ctx.vmIndex += 2;
}

// The incoming value of a plain descriptor, a member or a passed-in reference.
uint32_t incomingValue(GlkCallContext &ctx, const ProtoFlags &f, uint32_t depth, uint32_t member,
                       uint32_t structAddress, bool structIn) {
    // A result has no incoming value.
    if (f.isResult) return 0;
    // A structure member is read from the word at structAddress + 4 * member (member 2 of a
    // structure at 0x1000 reads 0x1008), or popped in member order when the structure is on the
    // stack; an output-only structure's members start at 0.
    if (depth > 0) {
        if (!structIn) return 0;
        if (structAddress == kStackReference) return vmStackPop();
        return readWord(uint64_t(structAddress) + 4 * uint64_t(member));
    }
    const uint32_t arg = ctx.vmArgs[ctx.vmIndex];
    if (!f.isReference) return arg;
    // Output-only references start at 0.
    if (!f.passIn) return 0;
    return arg == kStackReference ? vmStackPop() : readWord(arg);
}

void loadValue(const char *&p, uint32_t value, GlkArgument &slot) {
    const char kind = p[0], detail = p[1];
    // A string type is one prototype character, every other type two.
    if (kind == 'S') {
        // The copy is allocated here, and storeValue frees it after the call.
        slot.charstr = copyGlkString(value);
        p += 1;
        return;
    }
    switch (kind) {
    case 'I':
        if (detail != 'u' && detail != 's') illegalFormat();
        slot.uint = value;
        break;
    case 'C':
        if (detail != 'u' && detail != 's' && detail != 'n') illegalFormat();
        // A character passes only its low byte.
        slot.uint = value & 0xFF;
        break;
    case 'Q':
        if (detail < 'a' || detail > 'd') illegalFormat();
        slot.opaque = nullptr;
        // An object id of 0 stands for no object; any other id must name a registered object of
        // class detail - 'a', so Qb looks in class 1.
        if (value != 0) {
            slot.opaque = findObjectById(uint32_t(detail - 'a'), value);
            if (!slot.opaque) reportFatalError("Reference to nonexistent Glk object.");
        }
        break;
    default: illegalFormat();
    }
    p += 2;
}

void loadGlkArgs(GlkCallContext &ctx, const char *&p, uint32_t n, uint32_t depth, uint32_t &slot,
                 uint32_t structAddress, bool structIn) {
    for (uint32_t k = 0; k < n; k++) {
        ProtoFlags f;
        p = parseProtoFlags(p, f);
        uint32_t arg = 0;
        // A null reference puts a 0 flag in its slot, then skips its type and VM arguments without
        // converting anything.
        if (f.isReference && !f.isResult) {
            // References are accepted only at the top level, not as structure members.
            if (depth > 0) illegalFormat();
            arg = ctx.vmArgs[ctx.vmIndex];
            if (arg == 0) {
                if (!f.nullAllowed) reportFatalError("Zero passed invalidly to Glk function.");
                slotAt(ctx, slot++).uint = 0;
                skipType(p);
                ctx.vmIndex += f.isArray ? 2 : 1;
                continue;
            }
        }
        // A present reference's first slot is the flag 1, followed by its value slots.
        if (f.isReference) slotAt(ctx, slot++).uint = 1;
        if (*p == '[') {
            if (!f.isReference || f.isResult) illegalFormat();
            p++;
            const uint32_t members = readCount(p);
            // Members load with this structure's address and whether it is passed in; the
            // structure's single VM argument is counted after its members.
            loadGlkArgs(ctx, p, members, depth + 1, slot, arg, f.passIn);
            expectClose(p);
            ctx.vmIndex++;
        } else if (f.isArray) {
            if (depth > 0 || f.isResult) illegalFormat();
            loadArray(ctx, p, f, slot);
        } else {
            const uint32_t value = incomingValue(ctx, f, depth, k, structAddress, structIn);
            loadValue(p, value, slotAt(ctx, slot++));
            // Members and results take no VM argument of their own.
            if (depth == 0 && !f.isResult) ctx.vmIndex++;
        }
    }
    if (depth == 0 && *p != ':' && *p != '\0') illegalFormat();
}

// The outgoing value of a slot, and frees a string copy.
uint32_t storeValue(const char *&p, const GlkArgument &slot, bool wanted) {
    const char kind = p[0], detail = p[1];
    if (kind == 'S') {
        freeGlkString(slot.charstr);
        p += 1;
        return 0;
    }
    // p advances even when the value is not wanted, so the walk stays in step with the prototype.
    p += 2;
    if (!wanted) return 0;
    switch (kind) {
    case 'I': return slot.uint;
    case 'C':
        if (detail == 'u') return slot.uint & 0xFF;
        // Cs and Cn are sign-extended, so byte 0xFF comes back as 0xFFFFFFFF, while Cu gives 0xFF.
        return uint32_t(int32_t(int8_t(uint8_t(slot.uint & 0xFF))));
    // An object goes back as its registry id, or 0 when it is null.
    case 'Q': return glkObjectId(slot.opaque, uint32_t(detail - 'a'));
    }
    return 0;
}

void storeGlkArgs(GlkCallContext &ctx, const char *&p, uint32_t n, uint32_t depth, uint32_t &slot,
                  uint32_t structAddress, bool structOut) {
    for (uint32_t k = 0; k < n; k++) {
        ProtoFlags f;
        p = parseProtoFlags(p, f);
        uint32_t arg = 0;
        // Null references are handled as in loadGlkArgs, so slots, VM arguments and prototype stay
        // aligned with the load pass.
        if (f.isReference && !f.isResult) {
            arg = ctx.vmArgs[ctx.vmIndex];
            if (arg == 0) {
                if (!f.nullAllowed) reportFatalError("Zero passed invalidly to Glk function.");
                slot++;
                skipType(p);
                ctx.vmIndex += f.isArray ? 2 : 1;
                continue;
            }
        }
        if (f.isReference) slot++;
        if (*p == '[') {
            p++;
            const uint32_t members = readCount(p);
            storeGlkArgs(ctx, p, members, depth + 1, slot, arg, f.passOut);
            expectClose(p);
            ctx.vmIndex++;
            continue;
        }
        if (f.isArray) {
            storeArray(ctx, p, f, slot);
            continue;
        }
        // A value is written back for the result, for members of an output structure, and for
        // top-level references marked '<' or '&'.
        const bool wanted = f.isResult || (depth > 0 ? structOut : f.isReference && f.passOut);
        const uint32_t value = storeValue(p, slotAt(ctx, slot++), wanted);
        if (f.isResult) {
            *ctx.result = value;
        } else if (wanted) {
            const uint32_t target = depth > 0 ? structAddress : arg;
            // Member k goes to structAddress + 4 * k (member 1 of a structure at 0x2000 goes to
            // 0x2004); when the target is the stack marker, values are pushed in member order
            // instead.
            const uint64_t address = uint64_t(target) + (depth > 0 ? 4 * uint64_t(k) : 0);
            if (target == kStackReference)
                vmStackPush(value);
            else
                writeWord(address, value);
        }
        if (depth == 0 && !f.isResult) ctx.vmIndex++;
    }
}

// Selectors 0x80, 0x81, 0xA0 and 0xA1 call the host's character functions directly, without a
// prototype; any other selector returns false and takes the general path.
bool fastPath(uint32_t selector, uint32_t count, const uint32_t *args, uint32_t &result) {
    uint32_t required;
    switch (selector) {
    case 0x80: case 0xA0: case 0xA1: required = 1; break;
    case 0x81: required = 2; break;
    default: return false;
    }
    if (count != required) wrongCount();
    result = 0;
    switch (selector) {
    case 0x80: gVM.glk.host->putChar(uint8_t(args[0])); break;
    case 0x81: gVM.glk.host->putCharStream(findStreamById(args[0]), uint8_t(args[1])); break;
    case 0xA0: result = gVM.glk.host->charToLower(uint8_t(args[0])); break;
    case 0xA1: result = gVM.glk.host->charToUpper(uint8_t(args[0])); break;
    }
    return true;
}

}  // namespace

uint32_t callGlkFunction(uint32_t selector, uint32_t count, uint32_t *args) {
    // A count above the limit is refused before the prototype is looked up.
    if (count > kGlkMaxArguments) wrongCount();
    uint32_t result = 0;
    if (fastPath(selector, count, args, result)) return result;

    const char *proto = gVM.glk.host->prototype(selector);
    if (!proto) reportFatalError("Unknown Glk function.");
    GlkCallContext ctx;
    ctx.vmArgs = args;
    ctx.vmArgCount = count;
    ctx.result = &result;
    prepareGlkArgs(proto, ctx);

    const char *p = proto;
    // Each walk rereads the prototype from its start, skipping the leading count.
    readCount(p);
    uint32_t slot = 0;
    loadGlkArgs(ctx, p, ctx.descriptorCount, 0, slot, 0, false);

    // slot now holds the number of slots loadGlkArgs filled, which is fewer than slotCount when a
    // reference was null.
    gVM.glk.host->call(selector, slot, ctx.slots);

    p = proto;
    readCount(p);
    slot = 0;
    // Resetting the VM argument index and the word-array counter makes the store pass revisit
    // everything in load order.
    ctx.vmIndex = 0;
    ctx.wordArrays = 0;
    storeGlkArgs(ctx, p, ctx.descriptorCount, 0, slot, 0, false);
    return result;
}

char *copyGlkString(uint32_t address) {
    // Only 0xE0 strings are accepted; a compressed 0xE1 string or any other type is fatal.
    const uint32_t type = memRead8(address);
    if (type == 0xE1) reportFatalError("Can't use compressed strings in Glk calls");
    if (type != 0xE0) reportFatalError("Unknown string type");
    uint32_t length = 0;
    while (memRead8(address + 1 + length) != 0) length++;
    char *text = static_cast<char *>(std::malloc(size_t(length) + 1));
    if (!text) reportFatalError("Couldn't allocate string");
    for (uint32_t k = 0; k < length; k++) text[k] = char(memRead8(address + 1 + k));
    text[length] = '\0';
    return text;
}

void freeGlkString(char *text) { std::free(text); }
