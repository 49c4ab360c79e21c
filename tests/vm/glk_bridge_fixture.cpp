/*
 * Backs the bridge tests with a 64-word static stack block and a generated story image. SetUp
 * clears the fake library, empties the stack, loads the image, and installs the registry before
 * creating two fake objects per class so each gets an id. It then clears the call log so tests see
 * only their own calls.
 */
#include "glk_bridge_fixture.h"

#include <algorithm>

#include "vm/glk_registry.h"
#include "vm/memory.h"
#include "vm/stack.h"

namespace {

uint32_t sStackBlock[64];

}  // namespace

std::vector<uint32_t> stackWords() {
    return std::vector<uint32_t>(gVM.stack.values, gVM.stack.pointer);
}

void setStack(const std::vector<uint32_t> &words) {
    uint32_t *const top = std::copy(words.begin(), words.end(), sStackBlock);
    // The words fill the bottom of the 64-word block, with the top just past them.
    gVM.stack = {sStackBlock, sStackBlock + 64, top, sStackBlock, sStackBlock, sStackBlock};
}

namespace {

std::vector<uint8_t> makeImage() {
    std::vector<uint8_t> image(0x2000, 0);
    const uint32_t header[] = {0x476C756C, 0x00030102, kRamStart, 0x2000, kEndMem, 0x1000, 0, 0, 0};
    for (uint32_t k = 0; k < 9; k++) writeBE32(&image[4 * k], header[k]);
    const char rom[] = "ROM!";
    for (uint32_t k = 0; k < 4; k++) image[kRomBytes + k] = uint8_t(rom[k]);
    // A 0xE0 string whose terminator comes from the zero fill.
    image[kRomString] = 0xE0;
    image[kRomString + 1] = 'r', image[kRomString + 2] = 'o', image[kRomString + 3] = 'm';
    image[kRomCompressed] = 0xE1;
    return image;
}

std::vector<uint8_t> sImage;

}  // namespace

void GlkBridgeTest::SetUp() {
    fakeReset();
    setStack({});
    sImage = makeImage();
    loadGameMemory(sImage.data(), uint32_t(sImage.size()));
    initGlkBridge();
    w1 = fakeWindow("w1", 11), w2 = fakeWindow("w2", 12);
    s1 = fakeStream("s1", 21), s2 = fakeStream("s2", 22);
    f1 = fakeFileref("f1", 31), f2 = fakeFileref("f2", 32);
    c1 = fakeSchannel("c1", 41), c2 = fakeSchannel("c2", 42);
    gFakeCalls.clear();
}

void GlkBridgeTest::TearDown() { releaseGameMemory(); }

uint32_t GlkBridgeTest::idOf(void *object, uint32_t objclass) {
    return glkObjectId(object, objclass);
}

void GlkBridgeTest::putString(uint32_t address, const std::string &text) {
    memWrite8(address, 0xE0);
    for (size_t k = 0; k < text.size(); k++) memWrite8(address + 1 + uint32_t(k), uint8_t(text[k]));
    // The zero byte ends the string.
    memWrite8(address + 1 + uint32_t(text.size()), 0);
}
