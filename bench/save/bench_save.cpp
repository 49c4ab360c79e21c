// Time and memory of saving and restoring a story with a large memory of
// which only a few pages were ever written.
//
//   bench_save [MB of memory] [pages changed] [file]
//
// Builds a story whose header asks for the given memory (1024 MB by
// default), writes one word in each of a few pages spread over it (the last
// near EndMem, so the save must account for all of memory), saves to a file
// stream, then starts the story afresh and restores that file.  Prints the
// time of the save and of the restore, the file's size, and the resident
// memory (RSS) after each step and its peak.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "glk/core/fileref.h"
#include "glk/core/settings.h"
#include "glk/core/stream_store.h"
#include "bench/save/save_image.h"
#include "tests/support/linked_vm_host.h"
#include "tests/support/process_memory.h"
#include "glk/glk.h"
#include "vm/glk_registry.h"
#include "vm/loader.h"
#include "vm/memory.h"
#include "vm/savefile.h"
#include "vm/stack.h"

namespace {

constexpr uint32_t kRamStart = kSaveBenchRamStart, kExtStart = 0x11000;

// 64 KB of initialised RAM, not zero.
void fillInitialisedRam(std::vector<uint8_t> &image) {
    uint32_t x = 12345;
    for (uint32_t a = kRamStart; a < kExtStart; a++) {
        x = x * 1103515245 + 12345;
        image[a] = uint8_t(x >> 16);
    }
}

double residentMb(const char *field) { return double(status_kilobytes(field)) / 1024.0; }

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

strid_t openFile(const std::string &path, glui32 mode) {
    frefid_t fref = fileref_create_record(path.c_str(), fileusage_SavedGame, 0);
    strid_t str = glk_stream_open_file(fref, mode, 0);
    glk_fileref_destroy(fref);
    return str;
}

}  // namespace

int main(int argc, char **argv) {
    const uint32_t megabytes = argc > 1 ? uint32_t(std::atoi(argv[1])) : 1024;
    const uint32_t pages = argc > 2 ? uint32_t(std::atoi(argv[2])) : 8;
    const std::string path = argc > 3 ? argv[3] : "/tmp/vell-bench-save.glksave";
    const uint32_t endMem = megabytes << 20;
    library_settings.ml = 0;  // nothing is shown here: errors go to a message line that is off
    linked_vm_host.storeBuffer = [](strid_t str, const char *buf, glui32 len) {
        return stream_store_buffer(str, buf, len) != 0;
    };
    initGlkBridge();
    uint32_t afterSave = 0;
    const std::vector<uint8_t> image = saveBenchImage(endMem, kExtStart, afterSave, fillInitialisedRam);
    uint32_t stack[7] = {12, 12, 0, 3, 0, afterSave, 0};

    loadGameMemory(image.data(), uint32_t(image.size()));
    for (uint32_t k = 0; k < pages; k++) {
        const uint32_t a = kExtStart + uint32_t((uint64_t(endMem - kExtStart - 256) * (k + 1)) / pages) / 256 * 256;
        memWrite32(a, 0xC0DE0000 + k);
    }
    memWrite32(kRamStart + 64, 0x12345678);
    std::printf("memory %u MB, %u pages changed\n", megabytes, pages);
    std::printf("  loaded:   RSS %7.1f MB\n", residentMb("VmRSS:"));

    strid_t out = openFile(path, filemode_Write);
    auto start = std::chrono::steady_clock::now();
    const uint32_t saved = saveGameState(stack, stack + 7, glkObjectId(out, object_class_Stream));
    const double saveMs = msSince(start);
    glk_stream_close(out, nullptr);
    std::ifstream sizeOf(path, std::ios::binary | std::ios::ate);
    std::printf("  save:     %9.1f ms (result %u), file %lld bytes, RSS %7.1f MB, peak %7.1f MB\n", saveMs,
                saved, static_cast<long long>(sizeOf.tellg()), residentMb("VmRSS:"), residentMb("VmHWM:"));

    releaseGameMemory();
    loadGameMemory(image.data(), uint32_t(image.size()));
    strid_t in = openFile(path, filemode_Read);
    start = std::chrono::steady_clock::now();
    const uint32_t restored = restoreGameState(stack, glkObjectId(in, object_class_Stream), 0, 0);
    const double restoreMs = msSince(start);
    glk_stream_close(in, nullptr);
    bool intact = memRead32(kRamStart + 64) == 0x12345678;
    for (uint32_t k = 0; k < pages; k++) {
        const uint32_t a = kExtStart + uint32_t((uint64_t(endMem - kExtStart - 256) * (k + 1)) / pages) / 256 * 256;
        intact = intact && memRead32(a) == 0xC0DE0000 + k;
    }
    std::printf("  restore:  %9.1f ms (result %u, memory %s), RSS %7.1f MB, peak %7.1f MB\n", restoreMs,
                restored, intact ? "intact" : "WRONG", residentMb("VmRSS:"), residentMb("VmHWM:"));
    releaseGameMemory();
    unlink(path.c_str());
    return saved == 0 && restored == 0 && intact ? 0 : 1;
}
