// The recorded keys: a queue that Allegro's keyboard thread fills and the
// program's thread empties, one writer and one reader, so the count of keys
// written is all the locking it needs.
//
// The queue grows while memory lasts.  A tool that types a text (a
// clipboard sent as keys, a macro or accessibility tool) sends thousands of
// keys a second, faster than the window takes them while it draws; every one
// must wait its turn rather than be dropped, or the story gets a line with
// holes in it, or two lines run together when a Return is lost.  The keys
// are kept in blocks: the writer links a new block when its block is full,
// the reader frees a block once it has read past its end.
#include "drivers/allegro/key_presses.h"

#include <allegro.h>

#include <atomic>
#include <cstdint>
#include <new>

namespace {

// 4,096 keys, 32 KB: a few seconds of the fastest typing tool.
constexpr uint64_t kBlockKeys = 4096;

struct key_block {
    key_press keys[kBlockKeys];
    std::atomic<key_block *> next{nullptr};
};

// The first block is never freed, so a run that never types fast allocates
// nothing.
key_block sFirstBlock;

// The writer's side, touched only on Allegro's keyboard thread.
key_block *sWriteBlock = &sFirstBlock;
uint64_t sWriteBlockStart = 0;      // index of the key in its first slot

// The reader's side, touched only on the program's thread.
key_block *sReadBlock = &sFirstBlock;
uint64_t sReadBlockStart = 0;

std::atomic<uint64_t> sWritten{0};  // keys put in since the start
uint64_t sRead = 0;                 // keys taken since the start

void release_block(key_block *block) {
    if (block != &sFirstBlock) delete block;
}

// Makes room for key `index`; false when no memory is left for a block.
bool writer_has_room(uint64_t index) {
    if (index < sWriteBlockStart + kBlockKeys) return true;
    key_block *block = new (std::nothrow) key_block;
    if (!block) return false;
    sWriteBlock->next.store(block, std::memory_order_release);
    sWriteBlock = block;
    sWriteBlockStart += kBlockKeys;
    return true;
}

// Allegro calls this on its keyboard thread with the key about to enter its
// buffer; the answer 0 keeps it out, since the queue holds it now.  A key
// that finds no memory for a new block is lost.
int record_press(int value) {
    const uint64_t index = sWritten.load(std::memory_order_relaxed);
    if (!writer_has_room(index)) return 0;
    sWriteBlock->keys[index - sWriteBlockStart] = key_press{value, key_shifts};
    sWritten.store(index + 1, std::memory_order_release);
    return 0;
}

// Moves the reader to the block that holds key `index`.  The writer linked
// that block before it published the key, and has left the old one for good.
void reader_reaches(uint64_t index) {
    if (index < sReadBlockStart + kBlockKeys) return;
    key_block *done = sReadBlock;
    sReadBlock = done->next.load(std::memory_order_acquire);
    sReadBlockStart += kBlockKeys;
    release_block(done);
}

}  // namespace

void key_presses_install() { keyboard_callback = record_press; }

bool key_presses_waiting() { return sRead != sWritten.load(std::memory_order_acquire); }

key_press key_presses_take() {
    if (!key_presses_waiting()) return key_press{0, 0};
    reader_reaches(sRead);
    const key_press press = sReadBlock->keys[sRead - sReadBlockStart];
    sRead++;
    return press;
}
