#include "tests/vm/vmcore_harness.h"

#include <gtest/gtest.h>

#include "glk/blorb/blorb.h"
#include "glk/core/glk.h"
#include "vm/code_cache.h"
#include "vm/interpreter.h"
#include "vm/loader.h"
#include "vm/memory.h"
#include "vm/operations.h"

// The loader (which defines the compiler switches) refers to the story
// stream and the Blorb layer; these tests never reach them.
strid_t glk_stream_open_memory(char *, glui32, glui32, glui32) { return nullptr; }
void glk_stream_set_position(strid_t, glsi32, glui32) {}
glui32 glk_stream_get_position(strid_t) { return 0; }
glui32 glk_get_buffer_stream(strid_t, char *, glui32) { return 0; }
strid_t stream_open_pathname(const char *, glui32, glui32) { return nullptr; }
uint32_t set_resource_map(strid_t) { return blorb_err_Read; }
blorb_map *get_resource_map() { return nullptr; }
uint32_t blorb_resource_chunk(blorb_map *, uint32_t, blorb_chunk_result *, uint32_t, uint32_t) {
    return blorb_err_NotFound;
}

namespace {
std::vector<uint8_t> sImage;

void loadStory(const std::vector<uint8_t> &image) {
    releaseStory();
    sImage = image;
    loadGameMemory(sImage.data(), uint32_t(sImage.size()));
}
}  // namespace

void releaseStory() {
    if (gGameImage) releaseGameMemory();
}

void runStory(const std::vector<uint8_t> &image, uint32_t cacheBytes, int peephole) {
    loadStory(image);
    gPeephole = peephole;
    gDebug = 0;
    gCacheRAM = 0;
    executeProgram(cacheBytes);
}

std::vector<uint32_t> runAndRead(const ImageBuilder &builder, const std::vector<std::string> &labels,
                                 uint32_t cacheBytes, int peephole) {
    runStory(builder.finish(), cacheBytes, peephole);
    std::vector<uint32_t> words;
    for (const std::string &label : labels) words.push_back(memRead32(builder.address(label)));
    return words;
}

std::vector<std::string> decodeCode(const uint32_t *from, const uint32_t *to) {
    std::vector<std::string> code;
    while (from < to) {
        const int index = operationIndexOfWord(*from++);
        if (index < 0) {
            code.push_back("?");
            continue;
        }
        std::string line = gOpNames[index];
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
    gPeephole = options.peephole;
    gDebug = options.debug;
    gCacheRAM = options.cacheRam;
    publishOperationTable();
    openCodeCache(options.cacheBytes);
    const uint32_t *code = compileBlock(address);
    CompiledBlock block;
    block.entryCount = blockEntryCount(gBlockHeader);
    block.sizeWords = blockSize(gBlockHeader);
    block.vmLength = blockVmLength(gBlockHeader);
    const uint32_t *nodes = gBlockHeader + block.sizeWords - 3 * block.entryCount;
    block.code = decodeCode(code, nodes);
    for (const uint32_t *node = nodes; node < gBlockHeader + block.sizeWords; node += 3)
        block.entryAddresses.push_back(node[0]);
    closeCodeCache();
    gCacheRAM = 0;
    gDebug = 0;
    gPeephole = 1;
    return block;
}
