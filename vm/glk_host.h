// What the VM asks of the Glk library above it: the dispatch layer for the
// glk opcode and the object registry, the few Glk functions the VM calls
// itself, and the library's streams and Blorb map for loading, saving and
// restoring.  The program installs the host before a story runs; tests
// install their own.
#pragma once

#include <cstdint>

#include "glk/glk.h"
#include "vm/state.h"

// Where the executable chunk of a Blorb story file lies, or why it cannot be
// found (the Blorb layer's errors, then the map's own answers).
enum class GlulxChunkAnswer {
    found,
    compileTimeError,
    allocationError,
    readError,
    formatError,
    otherError,
    noResourceMap,
    noExecutableChunk,
    notGlulx,
};
struct GlulxChunk {
    uint32_t start, length;
};

using GlkObjectRegister = dispatch_rock (*)(void *object, glui32 objclass);
using GlkObjectUnregister = void (*)(void *object, glui32 objclass, dispatch_rock rock);

struct GlkHost {
    // The dispatch layer.
    const char *(*prototype)(glui32 id);
    void (*call)(glui32 id, glui32 count, GlkArgument *slots);
    void (*setObjectRegistry)(GlkObjectRegister reg, GlkObjectUnregister unreg);
    dispatch_rock (*objectRock)(void *object, glui32 objclass);
    // The Glk functions the VM calls directly.
    void (*putChar)(unsigned char ch);
    void (*putCharStream)(strid_t str, unsigned char ch);
    unsigned char (*charToLower)(unsigned char ch);
    unsigned char (*charToUpper)(unsigned char ch);
    glui32 (*getBufferStream)(strid_t str, char *buf, glui32 len);
    void (*setPosition)(strid_t str, glsi32 pos, glui32 seekmode);
    glui32 (*getPosition)(strid_t str);
    strid_t (*openMemory)(char *buf, glui32 buflen, glui32 fmode, glui32 rock);
    // Library services: the story file opened read-only by its path (null
    // when it cannot be), a buffer written whole (false unless every byte
    // was stored), and the Glulx chunk of a Blorb story file, whose map the
    // library keeps.
    strid_t (*openPathname)(const char *path, glui32 textmode, glui32 rock);
    bool (*storeBuffer)(strid_t str, const char *buf, glui32 len);
    GlulxChunkAnswer (*findGlulxChunk)(strid_t file, GlulxChunk *chunk);
    // Whether a save or restore under way is to be given up (a second
    // ending signal came: the run ends once the opcode fails); asked
    // between steps of its work.  Null for never.
    bool (*saveAbandoned)();
};

// The installed host is gVM.glk.host.
void installGlkHost(const GlkHost *host);
