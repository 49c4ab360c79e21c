// Telling the player what went wrong with the Blorb file, then waiting for a
// key so the message can be read.
#include "glk/blorb/blorb.h"
#include "glk/core/message.h"
#include "glk/core/screen_driver.h"

void blorb_report_error(uint32_t code) {
    static const char *const messages[] = {
        nullptr,
        "Blorb Layer: compile-time error",
        "Blorb Layer: could not allocate memory",
        "Blorb Layer: read error",
        "Blorb Layer: bad blorb map",
        "Blorb Layer: invalid blorb file",
        "Blorb Layer: chunk not found",
    };
    if (code == blorb_err_None) return;
    if (code < sizeof messages / sizeof messages[0]) message_set(messages[code]);
    // The message may only be drawn in a buffer not yet shown (the graphics
    // driver draws off screen): shown first, or the player waits before a
    // screen that looks hung and never sees why.
    screen_refresh();
    key_get();
}
