// The library's option values: one signed 32-bit integer per option, named
// after it.  They start at the values below and are then set by the
// settings file, the command line and the configuration menu, in that order.
#pragma once

#include <cstdint>

struct library_settings_record {
    int32_t width = 0;        // columns of the window area; 0 = the screen's
    int32_t height = 0;       // rows of the window area; 0 = the screen's
    int32_t ml = 1;           // message line on
    int32_t historylen = 20;  // command history length of text buffers
    int32_t latin = 0;        // the display shows Latin-1 directly
    int32_t sound = 1;        // play sounds
    int32_t border = 0;       // borders between windows
    int32_t normbg = 1;       // screen background follows style Normal
    int32_t fg = 7;           // default foreground colour number
    int32_t bg = 1;           // default background colour number
    int32_t revgrid = 0;      // text grids in reverse video
    int32_t gl = 0;           // hyperlinks shown in text grids
    int32_t bl = 1;           // hyperlinks shown in text buffers
    int32_t more = 1;         // pager status shows "[MORE]"
    int32_t fraction = 1;     // pager status shows the fraction seen
    int32_t percent = 0;      // pager status shows a percentage
    int32_t db = 1;           // double buffering of the graphics screen
    int32_t res = 2;          // graphics mode number
    int32_t vresx = 0;        // virtual screen width; 0 = the screen's
    int32_t vresy = 0;        // virtual screen height; 0 = the screen's
    int32_t font = 0;         // font number in the font datafile; 0 = built-in
    int32_t cpl = 0;          // rescale a datafile font to this many columns
    int32_t fl = 0;           // list the fonts of the font datafile
    int32_t dvorak = 0;       // remap the keyboard for the Dvorak layout
    int32_t credits = 0;      // print the credits with the banner and end
    int32_t version = 0;      // print the banner and end
};

extern library_settings_record library_settings;
