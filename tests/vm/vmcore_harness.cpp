/*
 * Loads test images into the VM's memory and either runs them to their end or compiles a single
 * block and decodes it back into readable operations. loadStory keeps its own copy of the image
 * and releases any story already loaded. Memory then stays loaded until the next load or
 * releaseStory, so results can be read after the run. compileAt opens a code cache just for one
 * block, reads the block's header and trailing entry nodes, then closes the cache and puts the
 * compiler flags back.
 */
#include "tests/vm/vmcore_harness.h"

#include <gtest/gtest.h>

#include "glk/glk.h"
#include "vm/compiler.h"
#include "vm/interpreter.h"
#include "vm/loader.h"
#include "vm/memory.h"
#include "vm/operations.h"

namespace {
// Holds the bytes given to loadGameMemory, so they stay alive until the next loadStory replaces
// them.
std::vector<uint8_t> sImage;

void loadStory(const std::vector<uint8_t> &image) {
    // Releasing first lets one test load several images in turn.
    releaseStory();
    sImage = image;
    loadGameMemory(sImage.data(), uint32_t(sImage.size()));
}
}  // namespace

void releaseStory() {
    // Guarded on a loaded image, so calling it twice, or before any load, does nothing.
    if (gVM.memory.image) releaseGameMemory();
}

void runStory(const std::vector<uint8_t> &image, uint32_t cacheBytes, int peephole) {
    loadStory(image);
    gVM.compiler.peephole = peephole;
    gVM.compiler.debug = 0;
    // cacheRAM starts off, so code in RAM is kept in the cache only if the story asks, as
    // rewrittenConstantStory does with vell_setcacheram.
    gVM.compiler.cacheRAM = 0;
    executeProgram(cacheBytes);
}

std::vector<uint32_t> runAndRead(const ImageBuilder &builder, const std::vector<std::string> &labels,
                                 uint32_t cacheBytes, int peephole) {
    runStory(builder.finish(), cacheBytes, peephole);
    std::vector<uint32_t> words;
    // The run leaves memory loaded, so each label's word is read from the story's final state.
    for (const std::string &label : labels) words.push_back(memRead32(builder.address(label)));
    return words;
}

ImageBuilder rewrittenConstantStory(CodePlace place, bool cacheRam) {
    ImageBuilder b;
    b.func("main", Locals::args(0));
    if (cacheRam) b.op(Op::vell_setcacheram, {Opnd::c(1)});
    b.op(Op::callf, {Opnd::cAddr("f"), Opnd::ramAt("out")});
    b.op(Op::copy, {Opnd::c(222), Opnd::at("value")});
    b.op(Op::callf, {Opnd::cAddr("f"), Opnd::ramAt("out2")});
    // In RAM the prune covers f whole, from its header on; at RamStart, with
    // the header in ROM, the code's six bytes.
    if (place == CodePlace::inRam)
        b.op(Op::vell_prunecache, {Opnd::cAddr("f"), Opnd::c(16)});
    else
        b.op(Op::vell_prunecache, {Opnd::cAddr("code"), Opnd::c(6)});
    b.op(Op::callf, {Opnd::cAddr("f"), Opnd::ramAt("out3")});
    b.op(Op::quit);
    if (place == CodePlace::atRamStart) {
        b.at(0x1FD);
        b.func("f", Locals::args(0));  // three bytes, up to RamStart
        b.startRam(0x200);
    } else {
        b.startRam();
        b.func("f", Locals::args(0));
    }
    b.label("code");
    b.data({0x31, 0x03});  // return with a 4-byte constant: opcode 0x31, mode byte 0x03
    b.label("value");
    b.word(111);
    b.zeroWords({"out", "out2", "out3"});
    return b;
}

std::vector<std::string> decodeCode(const uint32_t *from, const uint32_t *to) {
    std::vector<std::string> code;
    while (from < to) {
        const int index = operationIndexOfWord(*from++);
        // A word that names no operation prints as "?" and is taken alone, without operands.
        if (index < 0) {
            code.push_back("?");
            continue;
        }
        std::string line = gOpNames[index];
        // Operands of the _by branches are word offsets relative to the branch, so they print
        // signed; 0xFFFFFFF8 shows as -8.
        const bool relative = index >= int(OP_jump_by) && index <= int(OP_jleu_by);
        for (uint32_t k = operandWordCount(uint32_t(index)); k > 0 && from < to; --k) {
            const uint32_t w = *from++;
            line += " " + (relative ? std::to_string(int32_t(w)) : std::to_string(w));
        }
        code.push_back(line);
    }
    return code;
}

CompiledBlock compileAt(const std::vector<uint8_t> &image, uint32_t address, CompileOptions options) {
    loadStory(image);
    gVM.compiler.peephole = options.peephole;
    gVM.compiler.debug = options.debug;
    gVM.compiler.cacheRAM = options.cacheRam;
    publishOperationTable();
    openCodeCache(options.cacheBytes);
    const uint32_t *code = compileBlock(address);
    CompiledBlock block;
    block.entryCount = blockEntryCount(gVM.cache.blockHeader);
    block.sizeWords = blockSize(gVM.cache.blockHeader);
    block.vmLength = blockVmLength(gVM.cache.blockHeader);
    // Entry nodes are the block's last 3 * entryCount words, so the code runs from after the
    // header up to the lowest node; nodes are written last instruction first, which gives
    // entryAddresses its order.
    const uint32_t *nodes = gVM.cache.blockHeader + block.sizeWords - 3 * block.entryCount;
    block.code = decodeCode(code, nodes);
    for (const uint32_t *node = nodes; node < gVM.cache.blockHeader + block.sizeWords; node += 3)
        block.entryAddresses.push_back(node[0]);
    closeCodeCache();
    // Puts back the flags runStory's callers expect, peephole on and the others off.
    gVM.compiler.cacheRAM = 0;
    gVM.compiler.debug = 0;
    gVM.compiler.peephole = 1;
    return block;
}
