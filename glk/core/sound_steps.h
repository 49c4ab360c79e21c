// The program's sounds where the library runs them: the event wait polls
// them between keys, and the exit takes them down.  The graphical program
// installs its own at start-up; the text program has no sound and installs
// none.
#pragma once

#include <cstdint>

struct sound_steps {
    // Replays finished sounds and reports one that ended: 1 when it stored a
    // SoundNotify event.
    int32_t (*poll)();
    // Stops every sound before the files close at exit.
    void (*shutdown)();
};

// Null for none, the start value.
void sound_steps_install(const sound_steps *steps);
extern const sound_steps *installed_sound_steps;
