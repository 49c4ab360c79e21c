// Keys with the modifiers held when they were pressed.  Allegro's keyboard
// handler runs on a thread of its own and reports each key to a callback as
// it takes it; the callback records the key together with the shift flags
// of that moment.  Reading the flags later, when the program takes the key,
// would lose the modifier of a chord released before then (Ctrl+Delete sent
// by a tool, a macro or a quick hand arrives as a plain Delete).
#pragma once

// A key as readkey would give it (key number * 256 + character) and
// Allegro's KB_*_FLAG bits at its press.
struct key_press {
    int value;
    int shifts;
};

// Puts the recorder in Allegro's keyboard callback, after each
// install_keyboard.  Recorded keys stay out of Allegro's own buffer, whose
// few dozen places a typing tool fills at once; the recorder keeps every key
// while memory lasts.
void key_presses_install();
// Whether a recorded key waits.
bool key_presses_waiting();
// The oldest recorded key, taken; {0, 0} when none waits.
key_press key_presses_take();
