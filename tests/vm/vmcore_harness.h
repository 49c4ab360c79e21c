// Running and compiling test images for the interpreter and compiler tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/image_builder.h"

constexpr uint32_t kNormalCache = 0x40000;

// Loads an image and runs it to its end.  Memory stays loaded (so results
// can be read with memRead32) until the next load or releaseStory().
void runStory(const std::vector<uint8_t> &image, uint32_t cacheBytes = kNormalCache,
              int peephole = 1);
void releaseStory();

// Builds, runs and returns the words at the given labels.
std::vector<uint32_t> runAndRead(const ImageBuilder &builder, const std::vector<std::string> &labels,
                                 uint32_t cacheBytes = kNormalCache, int peephole = 1);

// Where f of rewrittenConstantStory lies: wholly in RAM, or with its header
// at the end of ROM and its code starting at RamStart.
enum class CodePlace { inRam, atRamStart };

// Code in RAM that the story rewrites: f returns the 4-byte constant at
// "value" (111).  main calls f into "out", changes the constant to 222,
// calls f into "out2", prunes f and calls it into "out3".  With
// `cacheRam` main first asks for code in RAM to be kept in the cache.
ImageBuilder rewrittenConstantStory(CodePlace place, bool cacheRam);

// One compiled block, decoded: each operation as "name operand ...".
struct CompiledBlock {
    std::vector<std::string> code;
    uint32_t entryCount = 0;
    uint32_t sizeWords = 0;
    uint32_t vmLength = 0;
    std::vector<uint32_t> entryAddresses;  // first instruction's last
};

struct CompileOptions {
    int peephole = 1;
    int debug = 0;
    int cacheRam = 0;
    uint32_t cacheBytes = kNormalCache;
};

// Loads the image and compiles one block at `address`.
CompiledBlock compileAt(const std::vector<uint8_t> &image, uint32_t address,
                        CompileOptions options = {});
// Decodes threaded code from `from` up to `to`.
std::vector<std::string> decodeCode(const uint32_t *from, const uint32_t *to);
