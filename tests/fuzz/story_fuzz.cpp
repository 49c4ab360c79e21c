// Fuzz target: loading and running an untrusted story image.  Glk is the
// recording fake, so nothing waits for input and nothing reaches a screen.
// A fatal error returns here instead of ending the process; the interpreter
// of the fuzzing build ends a run after a bounded number of dispatches.
#include <csetjmp>
#include <cstdint>
#include <cstdlib>

#include "tests/glk/dispatch/fake_glk.h"
#include "vm/code_cache.h"
#include "vm/fatal.h"
#include "vm/interpreter.h"
#include "vm/loader.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/undo.h"

namespace {

jmp_buf sFatal;

void returnToTarget() { longjmp(sFatal, 1); }

void setUp() {
    initGlkBridge();
    // One object of each class, so the story can get ids for them.
    fakeWindow("window");
    fakeStream("stream");
    fakeFileref("fileref");
    fakeSchannel("channel");
}

// What a run that ended in a fatal error leaves behind: its stack and
// argument blocks and its code cache.
void releaseAbandonedRun() {
    std::free(gStackBase);
    std::free(gArguments);
    gArguments = nullptr;
    gStackBase = gStackEnd = gStackPointer = nullptr;
    gFramePointer = gLocalsBase = gValuesBase = nullptr;
    closeCodeCache();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = false;
    if (!ready) {
        setUp();
        ready = true;
    }
    // A stack or memory of gigabytes is the story's to ask for, but
    // allocating it (and clearing it on restart) for every input would leave
    // no time for anything else.
    if (size > 0x100000) return -1;
    if (size >= kHeaderSize && (readBE32(data + kHeaderStackSize) > 0x100000 ||
                                readBE32(data + kHeaderEndMem) > 0x1000000))
        return -1;
    gFakeCalls.clear();
    gStackBase = nullptr;
    gArguments = nullptr;
    gOperationCount = 0;
    // The input's length picks the compiler's settings, so one input always
    // runs the same way: a small cache (reclaims) and the peephole off or on.
    gPeephole = (size & 2) == 0;
    gDebug = 0;
    gCacheRAM = 0;
    const uint32_t cacheBytes = (size & 1) ? kMinCodeCacheBytes : kCodeCacheSize;

    if (setjmp(sFatal) == 0) {
        setFatalDisplayRestoreHook(returnToTarget);
        loadGameMemory(data, uint32_t(size));
        initUndoStore(0x10000);
        executeProgram(cacheBytes);
    } else {
        releaseAbandonedRun();
    }
    setFatalDisplayRestoreHook(nullptr);
    closeUndoStore();
    releaseGameMemory();
    return 0;
}
