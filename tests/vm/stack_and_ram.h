// A stack the test owns, for tests that save and restore the game state by
// hand: set it, read it back whole, and read the game's RAM beside it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vm/memory.h"

struct StackAndRam : testing::Test {
    uint32_t stack[0x400] = {};
    uint32_t *top = stack;

    void setStack(const std::vector<uint32_t> &words) {
        std::memcpy(stack, words.data(), words.size() * 4);
        top = stack + words.size();
    }
    std::vector<uint32_t> stackWords() const {
        const uint32_t *end = top;
        return std::vector<uint32_t>(stack + 0, end);
    }
    // RamStart up to EndMem, as it is now.
    std::vector<uint8_t> ram() const {
        return std::vector<uint8_t>(ramAt(gVM.memory.ramStart), ramAt(gVM.memory.endMem));
    }
};
