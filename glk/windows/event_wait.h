// The event wait (glk_select, glk_select_poll) and the graphics build's
// sound steps in it (the installed sound_steps' poll).
#pragma once

#include <cstdint>

// How long a wait sleeps between sound polls.
constexpr int32_t event_sound_poll_ms = 50;
