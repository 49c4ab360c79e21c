// A test's own look at the X server the program draws on: its window by
// title, the pixels on screen, and the window manager's close request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace x11_probe {

struct rgb {
    int r, g, b;
};

struct window_info {
    unsigned long id = 0;   // 0: no such window
    std::string title;
    int width = 0, height = 0;
};

// The first top-level window whose title begins with `prefix`.
window_info find_window(const std::string &prefix);
// Pixels, top row first.
struct image {
    int width = 0, height = 0;
    std::vector<rgb> pixels;
    rgb at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// What the window shows on screen now; empty when it cannot be read.
image grab(unsigned long window);
// Asks the window to close as a window manager's close button does.
bool request_close(unsigned long window);

}  // namespace x11_probe
