// A loaded VM memory for bridge tests: ROM below 0x1000, RAM up to 0x10000,
// the registry installed, two objects of each class, and a small VM stack.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/glk/dispatch/fake_glk.h"

constexpr uint32_t kRamStart = 0x1000;
constexpr uint32_t kEndMem = 0x10000;
// ROM contents: bytes "ROM!" at kRomBytes, the 0xE0 string "rom" at
// kRomString, the compressed-string byte 0xE1 at kRomCompressed.
constexpr uint32_t kRomBytes = 0x100;
constexpr uint32_t kRomString = 0x200;
constexpr uint32_t kRomCompressed = 0x210;

// The VM stack's value words, bottom first (the last one on top), and a
// stack holding just these words.
std::vector<uint32_t> stackWords();
void setStack(const std::vector<uint32_t> &words);

struct GlkBridgeTest : testing::Test {
    winid_t w1, w2;
    strid_t s1, s2;
    frefid_t f1, f2;
    schanid_t c1, c2;

    void SetUp() override;
    void TearDown() override;

    // VM id of a fake object.
    static uint32_t idOf(void *object, uint32_t objclass);
    // Writes a 0xE0 string into RAM.
    static void putString(uint32_t address, const std::string &text);
};
