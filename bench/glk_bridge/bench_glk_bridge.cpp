// Nanoseconds per glk operation through the bridge, over the null Glk table
// (every function does nothing), for the fast path and typical
// prototype-driven calls.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "glk/dispatch/dispatch.h"
#include "tests/support/null_glk.h"
#include "vm/glk_bridge.h"
#include "vm/glk_registry.h"
#include "vm/memory.h"
#include "vm/stack.h"

// Each object record holds only the dispatch rock the registry keeps for it; the four accessors
// below give the dispatch layer that rock's address.
struct window_record {
    dispatch_rock disprock;
};
struct stream_record {
    dispatch_rock disprock;
};
struct fileref_record {
    dispatch_rock disprock;
};
struct sound_channel_record {
    dispatch_rock disprock;
};

namespace {

dispatch_rock *window_dispatch_rock(winid_t win) { return &win->disprock; }
dispatch_rock *stream_dispatch_rock(strid_t str) { return &str->disprock; }
dispatch_rock *fileref_dispatch_rock(frefid_t fref) { return &fref->disprock; }
dispatch_rock *schannel_dispatch_rock(schanid_t chan) { return &chan->disprock; }

struct Case {
    const char *name;
    uint32_t selector;
    std::vector<uint32_t> args;
    uint32_t pops;  // stack words the call leaves
};

// The result words a call pushes onto the VM stack are dropped by moving the pointer back by pops,
// so the 64-word stack never fills over millions of calls; window_get_size with two 0xFFFFFFFF
// addresses leaves two words, hence its pops of 2.
double nanosecondsPerCall(Case &c, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < calls; k++) {
        callGlkFunction(c.selector, uint32_t(c.args.size()), c.args.data());
        gVM.stack.pointer -= c.pops;
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

}  // namespace

int main() {
    // With the library doing no work, each timing is that of the bridge alone.
    const glk_function_table functions = null_glk_table();
    const dispatch_rock_places places = {window_dispatch_rock, stream_dispatch_rock,
                                         fileref_dispatch_rock, schannel_dispatch_rock};
    dispatch_install(&functions, &places);
    // Memory ends at 0x10000, well past the 8 KB image, which leaves room for the buffers at
    // 0x2000 to 0x5000 that the cases pass.
    std::vector<uint8_t> image(0x2000, 0);
    const uint32_t header[] = {0x476C756C, 0x00030102, 0x1000, 0x2000, 0x10000, 0x1000, 0, 0, 0};
    for (uint32_t k = 0; k < 9; k++) writeBE32(&image[4 * k], header[k]);
    loadGameMemory(image.data(), uint32_t(image.size()));
    initGlkBridge();
    // Results sent to address 0xFFFFFFFF go onto this stack, so it must be set up before any case
    // runs.
    static uint32_t stack[64];
    gVM.stack = {stack, stack + 64, stack, nullptr, nullptr, stack};
    window_record win{};
    // Registering the records gives them the ids that glkObjectId returns, and the cases pass
    // those ids as their window and stream arguments.
    registry_object_created(&win, object_class_Window, &win.disprock);
    stream_record str{};
    registry_object_created(&str, object_class_Stream, &str.disprock);
    const uint32_t winId = glkObjectId(&win, object_class_Window);
    const uint32_t strId = glkObjectId(&str, object_class_Stream);
    // A type byte followed by 16 letters makes the string that the put_string case reads at
    // 0x3000.
    memWrite8(0x3000, 0xE0);
    for (uint32_t k = 0; k < 16; k++) memWrite8(0x3001 + k, 'a' + k);

    Case cases[] = {
        {"put_char (fast path)", 0x80, {'x'}, 0},
        {"put_char_stream (fast path)", 0x81, {strId, 'x'}, 0},
        {"gestalt", 0x04, {1, 2}, 0},
        {"window_get_size to the stack", 0x25, {winId, 0xFFFFFFFF, 0xFFFFFFFF}, 2},
        {"select to memory", 0xC0, {0x2000}, 0},
        {"put_buffer_stream 64 bytes", 0x85, {strId, 0x4000, 64}, 0},
        {"put_string 16 characters", 0x82, {0x3000}, 0},
        {"gestalt_ext with 4 words", 0x05, {1, 2, 0x5000, 4}, 0},
    };
    const int calls = 2000000;
    std::printf("%-34s %10s\n", "call", "ns/call");
    for (Case &c : cases) {
        // A tenth as many calls run first, untimed, so that the timed run starts warm.
        nanosecondsPerCall(c, calls / 10);  // warm up
        std::printf("%-34s %10.1f\n", c.name, nanosecondsPerCall(c, calls));
    }
    releaseGameMemory();
    return 0;
}
