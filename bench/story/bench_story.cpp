// The story-shaped workload (workload.inf) run by the VM with the real Glk
// library, interleaved with its C twin: per round pair one VM run (load,
// compile, run) and one twin run, each timed in process CPU time.  Prints
// the totals and their ratio, the threaded operations one VM run executed
// and the hash both found.
//
//   bench_story [--rounds N] [--runs R] [--vm-only]
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/story/story_twin.h"
#include "drivers/curses/curses_driver.h"
#include "programs/classic/text_build.h"
#include "vm/interpreter.h"
#include "vm/loader.h"
#include "vm/memory.h"

namespace {

constexpr uint32_t kMarker = 0x56454C4C;  // "VELL": rounds and hash follow it

double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

uint32_t findParameters() {
    for (uint32_t a = gVM.memory.ramStart; a + 12 <= gVM.memory.endMem; a += 4)
        if (memRead32(a) == kMarker) return a;
    std::fprintf(stderr, "no parameter array in the story\n");
    std::exit(1);
}

struct VmRun {
    uint32_t hash;
    uint64_t operations;
};

VmRun runStory(const std::vector<uint8_t> &image, uint32_t rounds) {
    const uint64_t before = gVM.registers.operationCount;
    loadGameMemory(image.data(), uint32_t(image.size()));
    const uint32_t parameters = findParameters();
    memWrite32(parameters + 4, rounds);
    gVM.compiler.peephole = 1;
    gVM.compiler.debug = 0;
    executeProgram(kCodeCacheSize);
    const uint32_t hash = memRead32(parameters + 8);
    releaseGameMemory();
    return {hash, gVM.registers.operationCount - before};
}

}  // namespace

int main(int argc, char **argv) {
    uint32_t rounds = 200;
    int runs = 5;
    bool vmOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = uint32_t(std::atol(argv[++i]));
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--vm-only")) vmOnly = true;
        else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--runs R] [--vm-only]\n", argv[0]);
            return 2;
        }
    }
    std::ifstream in(VELL_BENCH_STORY, std::ios::binary);
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), {}};
    if (image.empty()) {
        std::fprintf(stderr, "cannot read %s\n", VELL_BENCH_STORY);
        return 1;
    }
    // The text program's library; its screen is never started.
    program_install(text_build(&curses_screen_driver));
    initGlkBridge();

    volatile uint32_t twinRounds = rounds;
    double vmTime = 0, nativeTime = 0;
    VmRun run{};
    uint32_t twinHash = 0;
    for (int r = 0; r < runs; ++r) {
        double start = cpuSeconds();
        run = runStory(image, rounds);
        vmTime += cpuSeconds() - start;
        if (vmOnly) continue;
        start = cpuSeconds();
        twinHash = story_twin(twinRounds);
        nativeTime += cpuSeconds() - start;
        if (twinHash != run.hash) {
            std::fprintf(stderr, "VM hash %08x, twin hash %08x\n", run.hash, twinHash);
            return 1;
        }
    }
    if (vmOnly) {
        std::printf("story operations %llu result %u\n", (unsigned long long)run.operations, run.hash);
        return 0;
    }
    std::printf("%-8s %8s %10s %10s %8s %14s %8s\n", "workload", "rounds", "vm cpu s", "twin cpu s",
                "vm/twin", "operations", "ns/op");
    std::printf("%-8s %8u %10.3f %10.4f %8.1f %14llu %8.2f\n", "story", rounds, vmTime, nativeTime,
                vmTime / nativeTime, (unsigned long long)run.operations,
                vmTime / runs * 1e9 / double(run.operations));
    return 0;
}
