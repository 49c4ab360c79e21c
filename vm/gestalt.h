// The VM's answers to the story's gestalt operation.
#pragma once

#include <cstdint>

constexpr uint32_t kGestaltGlulxVersion = 0;
constexpr uint32_t kGestaltTerpVersion = 1;
constexpr uint32_t kGestaltResizeMem = 2;
constexpr uint32_t kGestaltUndo = 3;
constexpr uint32_t kGestaltIOSystem = 4;
constexpr uint32_t kGestaltCacheOps = 0x7940;  // the opcode of vell_setcacheram

uint32_t answerGestalt(uint32_t selector, uint32_t argument);
