// Runs each workload in the VM and natively, by turns, and prints per
// workload the median process CPU times of the runs, their ratio, the
// threaded operations the VM executed and the time per operation.
//
//   vm_bench [--workload NAME] [--size N] [--runs R] [--vm-only]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/vm/workloads.h"
#include "vm/interpreter.h"
#include "vm/loader.h"
#include "vm/memory.h"

namespace {

// Process CPU time in seconds, so time the process spends waiting or descheduled is not counted;
// the VM and native runs are both measured with it.
double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct VmRun {
    uint32_t result;
    uint64_t operations;
    double seconds;
};

// Loads, compiles and runs a fresh copy of the image, so the measured time covers the whole run;
// the result word is read before the memory is released, and the operation count is the difference
// of the cumulative counter across this one run.
VmRun runVm(const std::vector<uint8_t> &image, uint32_t resultAddress) {
    const uint64_t before = gVM.registers.operationCount;
    const double start = cpuSeconds();
    loadGameMemory(image.data(), uint32_t(image.size()));
    gVM.compiler.peephole = 1;
    gVM.compiler.debug = 0;
    executeProgram(kCodeCacheSize);
    const uint32_t result = memRead32(resultAddress);
    releaseGameMemory();
    const double seconds = cpuSeconds() - start;
    return {result, gVM.registers.operationCount - before, seconds};
}

// Sorts a copy; with an even count the upper middle wins, so times {1, 2, 3, 4} give 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    std::string only;
    uint32_t size = 0;
    int runs = 5;
    bool vmOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--workload") && i + 1 < argc) only = argv[++i];
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) size = uint32_t(std::atol(argv[++i]));
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--vm-only")) vmOnly = true;
        else {
            std::fprintf(stderr, "usage: %s [--workload NAME] [--size N] [--runs R] [--vm-only]\n", argv[0]);
            return 2;
        }
    }
    if (!vmOnly)
        std::printf("%-8s %10s %10s %8s %14s %8s\n", "workload", "vm ms", "native ms", "vm/nat",
                    "operations", "ns/op");
    for (const Workload &w : workloads()) {
        // --workload keeps only the workload of that exact name; a name matching none prints no
        // row.
        if (!only.empty() && w.name != only) continue;
        // --size 0, the default, means each workload's own full size.
        const uint32_t n = size ? size : w.size;
        uint32_t resultAddress = 0;
        const std::vector<uint8_t> image = w.image(n, resultAddress);
        std::vector<double> vmTimes, nativeTimes;
        VmRun run{};
        // The native side reads its size through a volatile, so the compiler cannot treat the
        // argument as a constant it already knows.
        volatile uint32_t volatileSize = n;
        uint32_t nativeResult = 0;
        for (int r = 0; r < runs; ++r) {
            run = runVm(image, resultAddress);
            vmTimes.push_back(run.seconds);
            if (vmOnly) continue;
            const double start = cpuSeconds();
            nativeResult = w.native(volatileSize);
            nativeTimes.push_back(cpuSeconds() - start);
        }
        if (vmOnly) {
            std::printf("%s operations %llu result %u\n", w.name.c_str(),
                        (unsigned long long)run.operations, run.result);
            continue;
        }
        // Only the last round's VM and native results are compared; a mismatch ends the program
        // with status 1.
        if (nativeResult != run.result) {
            std::fprintf(stderr, "%s: VM result %u, native result %u\n", w.name.c_str(), run.result,
                         nativeResult);
            return 1;
        }
        // ns/op divides the median VM time by the operation count of the last run.
        const double vm = median(vmTimes), native = median(nativeTimes);
        std::printf("%-8s %10.1f %10.2f %8.1f %14llu %8.2f\n", w.name.c_str(), vm * 1e3, native * 1e3,
                    vm / native, (unsigned long long)run.operations, vm * 1e9 / double(run.operations));
    }
    return 0;
}
