// What each program answers for its own pictures and sounds, where the
// library's common parts need it: gestalt, and the sound's part in exit.
#pragma once

#include <cstdint>

struct build_answers {
    // Whether a window of this type can show pictures (gestalt DrawImage).
    int32_t (*window_can_draw_images)(uint32_t wintype);
    // Whether tracker modules play (gestalt SoundMusic).
    int32_t (*sound_music_supported)();
    // Stops every sound before the program ends.
    void (*sound_shutdown)();
};

// Installed by the program at start-up; until then nothing can draw
// pictures or play music, and there is no sound to stop.
void build_answers_install(const build_answers *answers);
extern const build_answers *installed_build_answers;
