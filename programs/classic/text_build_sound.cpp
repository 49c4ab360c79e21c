// Sound channels in the text-mode program: none is ever made, so every call
// that names one is refused.
#include "glk/core/message.h"
#include "glk/glk.h"
#include "programs/classic/text_build.h"

schanid_t glk_schannel_iterate(schanid_t, glui32 *rockptr) {
    if (rockptr) *rockptr = 0;
    return nullptr;
}

glui32 glk_schannel_get_rock(schanid_t) {
    library_error("schannel_get_rock: invalid id.");
    return 0;
}

schanid_t glk_schannel_create(glui32) { return nullptr; }

void glk_schannel_destroy(schanid_t) {}

glui32 glk_schannel_play(schanid_t, glui32) {
    library_error("schannel_play: invalid id.");
    return 0;
}

glui32 glk_schannel_play_ext(schanid_t, glui32, glui32, glui32) {
    library_error("schannel_play_ext: invalid id.");
    return 0;
}

void glk_schannel_stop(schanid_t) { library_error("schannel_stop: invalid id."); }

void glk_schannel_set_volume(schanid_t, glui32) {
    library_error("schannel_set_volume: invalid id.");
}

void glk_sound_load_hint(glui32, glui32) { library_error("schannel_sound_load_hint: invalid id."); }

// No channel ever exists; anything that asks for a channel's rock gets one
// that belongs to nothing.
dispatch_rock *schannel_dispatch_rock(schanid_t) {
    static dispatch_rock unused{};
    return &unused;
}
