// What each program answers for its own pictures and sounds when the story
// asks gestalt.
#pragma once

#include <cstdint>

struct build_answers {
    // Whether a window of this type can show pictures (gestalt DrawImage).
    int32_t (*window_can_draw_images)(uint32_t wintype);
    // Whether tracker modules play (gestalt SoundMusic).
    int32_t (*sound_music_supported)();
};

// Installed by the program at start-up; until then nothing can draw
// pictures or play music.
void build_answers_install(const build_answers *answers);
extern const build_answers *installed_build_answers;
