// The story image both save benches run: a header, a function whose one
// instruction is a save storing on the stack, and RAM from 0x1000 to
// `extStart`, zero unless `fill` changes it (before the checksum is
// taken).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "vm/memory.h"

constexpr uint32_t kSaveBenchRamStart = 0x1000, kSaveBenchFunction = 0x24;

inline std::vector<uint8_t> saveBenchImage(uint32_t endMem, uint32_t extStart, uint32_t &afterSave,
                                           void (*fill)(std::vector<uint8_t> &image) = nullptr) {
    std::vector<uint8_t> image(extStart, 0);
    const uint32_t header[] = {0x476C756C, 0x00030102, kSaveBenchRamStart, extStart, endMem, 0x10000,
                               kSaveBenchFunction, 0, 0};
    for (uint32_t i = 0; i < 9; i++) writeBE32(&image[i * 4], header[i]);
    const uint8_t code[] = {0xC1, 0x00, 0x00, 0x81, 0x23, 0x81, 0x00};  // save 0 -> sp
    std::memcpy(&image[kSaveBenchFunction], code, sizeof code);
    afterSave = kSaveBenchFunction + sizeof code;
    if (fill) fill(image);
    uint32_t sum = 0;
    for (uint32_t a = 0; a < extStart; a += 4) sum += readBE32(&image[a]);
    writeBE32(&image[32], sum);
    return image;
}
