// Fuzz target: restoring an untrusted save file into a loaded story.  A file
// that is refused must leave RAM and the stack exactly as they were; one that
// is taken must leave the stack top inside the stack.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "glk/core/settings.h"
#include "glk/glk.h"
#include "tests/support/image_builder.h"
#include "vm/glk_registry.h"
#include "vm/memory.h"
#include "vm/services.h"
#include "vm/stack.h"

namespace {

// The story of the saved-game tests, so that their files make good seeds:
// only main runs; the save, call and streamstr after it are where saved
// stacks resume.
std::vector<uint8_t> story() {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    b.op(Op::return_, {Opnd::c(0)});
    b.at(0x3C);
    b.op(Op::save, {Opnd::c(0), Opnd::ram(16, 1)});
    b.at(0x45);
    b.op(Op::callf, {Opnd::c(0x24), Opnd::stack()});
    b.at(0x4C);
    b.op(Op::streamstr, {Opnd::c(0x24)});
    b.startRam(0x100);
    for (uint32_t i = 0; i < 0x200; i++) b.byte(uint8_t(i * 13 + 5));
    b.extStart = 0x300;
    b.endMem = 0x600;
    return b.finish();
}

std::vector<uint8_t> sImage;
uint32_t sStack[0x400];

void setUp() {
    // Nothing is shown here: library errors go to a message line that is
    // off (no windows or sound channels exist either).
    library_settings.ml = 0;
    sImage = story();
    loadGameMemory(sImage.data(), uint32_t(sImage.size()));
    initGlkBridge();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (sImage.empty()) setUp();
    reloadGameMemory(0, 0);
    for (uint32_t i = 0; i < 0x400; i++) sStack[i] = i * 2654435761u;
    const std::vector<uint8_t> ram(ramAt(gVM.memory.ramStart), ramAt(gVM.memory.endMem));
    const std::vector<uint32_t> stack(sStack, sStack + 0x400);

    std::vector<char> file(data, data + size);
    strid_t str = glk_stream_open_memory(file.empty() ? nullptr : file.data(), glui32(file.size()),
                                         filemode_Read, 0);
    // Protect a range chosen by the input's length, to cover that path too.
    const uint32_t result = restoreGameState(sStack, glkObjectId(str, object_class_Stream),
                                             0x100 + uint32_t(size % 0x500), uint32_t(size % 64));
    glk_stream_close(str, nullptr);
    if (result != 0) {
        if (std::memcmp(ram.data(), ramAt(gVM.memory.ramStart), ram.size()) != 0) std::abort();
        if (std::memcmp(stack.data(), sStack, sizeof sStack) != 0) std::abort();
    } else if (gVM.stack.pointer < sStack + 7 || gVM.stack.pointer > sStack + 0x400 ||
               gVM.memory.endMem < 0x600 || gVM.memory.endMem % 256 != 0) {
        std::abort();
    }
    return 0;
}
