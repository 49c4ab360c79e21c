// VM start-up: the argument table, the start-up hook and main entry that the
// library's program entry calls, reading the story and the run sequence.
#pragma once

#include <cstdint>

#include "glk/glk.h"
#include "vm/glk_host.h"

struct game_option {
    const char *name;  // "" matches any argument not starting with '-'
    int kind;          // 0 end, 1 value follows
    const char *description;
};
extern const game_option gameArgumentTable[];

struct game_args {
    int count;
    char **args;
};

constexpr uint32_t kCodeCacheSize = 0x40000;
constexpr uint32_t kUndoBudget = 0x80000;

int parseStartupArgs(const game_args *args);
void runOpenedGame();
void runGameFromStream(strid_t stream, uint32_t cacheSize, uint32_t undoSize);
void runGameFromBuffer(const uint8_t *buffer, uint32_t length, uint32_t cacheSize,
                       uint32_t undoSize);
void runGameImage(const uint8_t *image, uint32_t length, uint32_t cacheSize, uint32_t undoSize);
GlulxChunk locateGlulxChunk(strid_t stream);
const char *gameNameFromPath(const char *path);

// Every run sets the compiler switches gVM.compiler.peephole and
// gVM.compiler.debug.

// Services the run sequence calls (each built by its own part of the VM).
void initGlkBridge();
void initUndoStore(uint32_t budget);
void closeUndoStore();
void executeProgram(uint32_t cacheSize);
