// The module player's output in the graphics build: an Allegro audio
// stream, refilled from the sound poll and from an Allegro timer so music
// goes on while the story computes.
#pragma once

#include "drivers/allegro/module_player.h"

// Sets the player up over the audio stream and starts the refill timer.
// Digital sound must be installed.
void module_allegro_start();
// Stops the timer, then the stream.
void module_allegro_stop();
// Around a shell escape: the timer and the stream stop, the module keeps
// its place; resuming needs digital sound installed again.
void module_allegro_suspend();
void module_allegro_resume();
