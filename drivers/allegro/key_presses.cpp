// The recorded keys: a ring that Allegro's keyboard thread fills and the
// program's thread empties, one writer and one reader, so two counters
// are all the locking it needs.
#include "drivers/allegro/key_presses.h"

#include <allegro.h>

#include <atomic>
#include <cstdint>

namespace {

// Four times Allegro's own buffer: a key pressed while the ring is full is
// lost, as it would be there.
constexpr uint32_t kRingSize = 256;

key_press sRing[kRingSize];
std::atomic<uint32_t> sWritten{0};   // keys put in since the start
std::atomic<uint32_t> sRead{0};      // keys taken since the start

// Allegro calls this on its keyboard thread with the key about to enter its
// buffer; the answer 0 keeps it out, since the ring holds it now.
int record_press(int value) {
    const uint32_t written = sWritten.load(std::memory_order_relaxed);
    if (written - sRead.load(std::memory_order_acquire) < kRingSize) {
        sRing[written % kRingSize] = key_press{value, key_shifts};
        sWritten.store(written + 1, std::memory_order_release);
    }
    return 0;
}

}  // namespace

void key_presses_install() { keyboard_callback = record_press; }

bool key_presses_waiting() {
    return sRead.load(std::memory_order_relaxed) != sWritten.load(std::memory_order_acquire);
}

key_press key_presses_take() {
    if (!key_presses_waiting()) return key_press{0, 0};
    const uint32_t read = sRead.load(std::memory_order_relaxed);
    const key_press press = sRing[read % kRingSize];
    sRead.store(read + 1, std::memory_order_release);
    return press;
}
