// The surface that the graphics build draws on, kept by the screen driver
// and shared with graphics windows and pictures.
#pragma once
#include <allegro.h>
#include <cstdint>
struct allegro_surface_record {
    BITMAP *target = nullptr;          // the back buffer, or the screen without double buffering
    int32_t cell_width = 8, cell_height = 8;
    int32_t width = 0, height = 0;     // the virtual surface in pixels
};
extern allegro_surface_record allegro_surface;
