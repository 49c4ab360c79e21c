// Fuzz target: loading and running an untrusted story image.  Glk is the
// recording fake, so nothing waits for input and nothing reaches a screen.
// A fatal error returns here instead of ending the process.  The
// interpreter of the fuzzing build ends a run after a bounded number of
// dispatches; a watchdog ends one that takes too long all the same (an
// operation may take long on its own: a search along a list that loops back
// on itself never ends, and the story is entitled to it).
#include <sys/time.h>

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/glk/dispatch/fake_glk.h"
#include "vm/compiler.h"
#include "vm/fatal.h"
#include "vm/interpreter.h"
#include "vm/loader.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/undo.h"

namespace {

sigjmp_buf sFatal;
volatile sig_atomic_t sRunning = 0;
volatile sig_atomic_t sAlarms = 0;
constexpr size_t kMaxImage = 0x100000;
uint8_t sImage[kMaxImage];  // the image the story runs from
size_t sImageSize = 0;

void returnToTarget() { siglongjmp(sFatal, 1); }

// After 50 ms of processor time (fifty times a usual input's) the run ends
// at its next dispatch.  50 ms later one operation is still running: its
// memory is taken away, so its next read of RAM is fatal and a read of the
// image finds zeros (a list's end).  Jumping out of the handler instead
// could leave the allocator locked.
void onWatchdog(int) {
    if (!sRunning) return;
    sAlarms = sAlarms + 1;
    gVM.registers.operationCount = UINT64_MAX / 2;
    if (sAlarms == 2) {
        gVM.memory.endMem = gVM.memory.ramStart;
        std::memset(sImage, 0, sImageSize);
    }
}

void armWatchdog(bool on) {
    const timeval period{0, on ? 50000 : 0};
    const itimerval every{period, period};
    setitimer(ITIMER_PROF, &every, nullptr);
}

void setUp() {
    std::signal(SIGPROF, onWatchdog);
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
    std::free(gVM.stack.base);
    std::free(gVM.registers.arguments);
    gVM.registers.arguments = nullptr;
    gVM.stack = {};
    closeCodeCache();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = false;
    if (!ready) {
        setUp();
        ready = true;
    }
    // A stack or memory of megabytes is the story's to ask for, but
    // allocating it (and clearing it on every restart) would leave no time for
    // anything else.
    if (size > kMaxImage) return -1;
    if (size >= kHeaderSize && (readBE32(data + kHeaderStackSize) > 0x100000 ||
                                readBE32(data + kHeaderEndMem) > 0x40000))
        return -1;
    gFakeCalls.clear();
    gVM.stack.base = nullptr;
    gVM.registers.arguments = nullptr;
    gVM.registers.operationCount = 0;
    // The input's length picks the compiler's settings, so one input always
    // runs the same way: a small cache (reclaims) and the peephole off or on.
    gVM.compiler.peephole = (size & 2) == 0;
    gVM.compiler.debug = 0;
    gVM.compiler.cacheRAM = 0;
    const uint32_t cacheBytes = (size & 1) ? kMinCodeCacheBytes : kCodeCacheSize;

    sAlarms = 0;
    if (sigsetjmp(sFatal, 1) == 0) {
        setFatalDisplayRestoreHook(returnToTarget);
        std::memcpy(sImage, data, size);
        sImageSize = size;
        loadGameMemory(sImage, uint32_t(size));
        initUndoStore(0x10000);
        sRunning = 1;
        armWatchdog(true);
        executeProgram(cacheBytes);
    } else {
        releaseAbandonedRun();
    }
    sRunning = 0;
    armWatchdog(false);
    setFatalDisplayRestoreHook(nullptr);
    closeUndoStore();
    releaseGameMemory();
    return 0;
}
