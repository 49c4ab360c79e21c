// The event wait (glk_select, glk_select_poll) and the graphics build's
// sound steps in it.
#pragma once

#include <cstdint>

// The graphics build's sound poll: 1 when it stored a SoundNotify event.
// Null in the text build, which has no sound steps.
extern int32_t (*event_sound_poll)();
void event_wait_install_sound_poll(int32_t (*poll)());
// How long a wait sleeps between sound polls.
constexpr int32_t event_sound_poll_ms = 50;
