// Stand-in for the VM's string printing while the real one is being built:
// plain, compressed and unicode strings, characters and numbers, all sent to
// the current Glk stream when the output system is Glk.  Compressed strings
// may refer to other strings but not to functions, which Inform stories
// without dynamic strings never do.
#include <cstdio>

#include "glk/core/glk.h"
#include "vm/fatal.h"
#include "vm/interpreter.h"
#include "vm/memory.h"
#include "vm/services.h"

namespace {

void putCharacter(uint32_t ch) {
    if (gIosysMode == 2) glk_put_char(ch < 256 ? (unsigned char)ch : '?');
}

void printPlain(uint32_t address) {
    for (uint32_t ch; (ch = memRead8(address)) != 0; address++) putCharacter(ch);
}

void printWide(uint32_t address) {
    for (uint32_t ch; (ch = memRead32(address)) != 0; address += 4) putCharacter(ch);
}

void printCompressed(uint32_t address) {
    if (gStringTable == 0) reportFatalError("compressed string without a decoding table");
    const uint32_t root = memRead32(gStringTable + 8);
    uint32_t node = root;
    uint32_t bits = memRead8(address), bit = 0;
    for (;;) {
        switch (memRead8(node)) {
        case 0x00: {
            const uint32_t right = (bits >> bit) & 1;
            if (++bit == 8) {
                bit = 0;
                bits = memRead8(++address);
            }
            node = memRead32(node + 1 + 4 * right);
            continue;
        }
        case 0x01: return;
        case 0x02: putCharacter(memRead8(node + 1)); break;
        case 0x03: printPlain(node + 1); break;
        case 0x04: putCharacter(memRead32(node + 1)); break;
        case 0x05: printWide(node + 1); break;
        case 0x08: streamString(memRead32(node + 1)); break;
        case 0x09: streamString(memRead32(memRead32(node + 1))); break;
        default: reportFatalError("string node the stand-in does not print");
        }
        node = root;
    }
}

}  // namespace

void streamCharacter(uint32_t character) { putCharacter(character & 0xFF); }

void streamNumber(uint32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", int32_t(number));
    for (const char *p = text; *p; p++) putCharacter(uint8_t(*p));
}

void streamString(uint32_t address) {
    switch (memRead8(address)) {
    case 0xE0: printPlain(address + 1); break;
    case 0xE1: printCompressed(address + 1); break;
    case 0xE2: printWide(address + 4); break;
    default: reportFatalError("printing a value that is not a string");
    }
}

void resumeStringOutput(uint32_t, uint32_t, uint32_t) {
    reportFatalError("string output resumed in the stand-in");
}
