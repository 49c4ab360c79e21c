// A restore of a large save under a limit on the address space: the restore
// must either bring the game back or fail and leave it as it was, never end
// the program.  The save and the restore run as two processes, so the shell
// can limit only the one that restores:
//
//   bench_restore_limit save FILE [MB]
//   (ulimit -v 400000; bench_restore_limit restore FILE [MB])
//
// The story has MB megabytes of memory (65 by default), every byte of which
// above the initialised part differs from a fresh start, so the memory chunk
// of the file is about that large.  The restore prints its result and the
// state of the game after it; the exit status is 0 when the game came back
// as saved, 1 when the restore failed and the game is as it was, 2 otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "glk/core/fileref.h"
#include "glk/core/settings.h"
#include "glk/core/stream_store.h"
#include "bench/save/save_image.h"
#include "glk/glk.h"
#include "tests/support/linked_vm_host.h"
#include "tests/support/process_memory.h"
#include "vm/glk_registry.h"
#include "vm/memory.h"
#include "vm/savefile.h"

namespace {

constexpr uint32_t kRamStart = kSaveBenchRamStart, kExtStart = 0x2000;
constexpr uint8_t kSavedByte = 0x5A, kRunningByte = 0xA5;

strid_t openFile(const std::string &path, glui32 mode) {
    frefid_t fref = fileref_create_record(path.c_str(), fileusage_SavedGame, 0);
    strid_t str = glk_stream_open_file(fref, mode, 0);
    glk_fileref_destroy(fref);
    return str;
}

bool ramHolds(uint8_t value) {
    for (uint32_t a = kRamStart; a < gVM.memory.endMem; a += 4093)
        if (memRead8(a) != value) return false;
    return memRead8(gVM.memory.endMem - 1) == value;
}

int save(const std::string &path, uint32_t afterSave) {
    uint32_t stack[7] = {12, 12, 0, 3, 0, afterSave, 0};
    std::memset(ramAt(kRamStart), kSavedByte, gVM.memory.endMem - kRamStart);
    strid_t out = openFile(path, filemode_Write);
    const uint32_t result = saveGameState(stack, stack + 7, glkObjectId(out, object_class_Stream));
    std::printf("save: result %u, %u MB of memory\n", result, (gVM.memory.endMem >> 20));
    glk_stream_close(out, nullptr);
    return result == 0 ? 0 : 2;
}

int restore(const std::string &path, uint32_t afterSave) {
    uint32_t stack[7] = {12, 12, 0, 9, 9, 9, 9};
    std::memset(ramAt(kRamStart), kRunningByte, gVM.memory.endMem - kRamStart);
    strid_t in = openFile(path, filemode_Read);
    if (!in) {
        std::printf("restore: cannot open %s\n", path.c_str());
        return 2;
    }
    const uint32_t result = restoreGameState(stack, glkObjectId(in, object_class_Stream), 0, 0);
    glk_stream_close(in, nullptr);
    const bool asSaved = result == 0 && stack[5] == afterSave && ramHolds(kSavedByte);
    const bool asBefore = result == 1 && stack[5] == 9 && ramHolds(kRunningByte);
    std::printf("restore: result %u, game %s, peak address space %ld KB\n", result,
                asSaved ? "as saved" : asBefore ? "as it was" : "WRONG", status_kilobytes("VmPeak:"));
    return asSaved ? 0 : asBefore ? 1 : 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3 || (std::strcmp(argv[1], "save") != 0 && std::strcmp(argv[1], "restore") != 0)) {
        std::fprintf(stderr, "usage: bench_restore_limit save|restore FILE [MB]\n");
        return 2;
    }
    const uint32_t megabytes = argc > 3 ? uint32_t(std::atoi(argv[3])) : 65;
    library_settings.ml = 0;  // nothing is shown here: errors go to a message line that is off
    linked_vm_host.storeBuffer = [](strid_t str, const char *buf, glui32 len) {
        return stream_store_buffer(str, buf, len) != 0;
    };
    initGlkBridge();
    uint32_t afterSave = 0;
    const std::vector<uint8_t> image = saveBenchImage(megabytes << 20, kExtStart, afterSave);
    loadGameMemory(image.data(), uint32_t(image.size()));
    const int status = std::strcmp(argv[1], "save") == 0 ? save(argv[2], afterSave)
                                                           : restore(argv[2], afterSave);
    releaseGameMemory();
    return status;
}
