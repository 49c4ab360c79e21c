/*
 * Turns the resolution and virtual options into sizes: resolution_size indexes a six-entry table
 * whose slot 0 repeats 640x480, and virtual_size_choose fills in zero dimensions, raises them to
 * the screen's size and bounds the back buffer's bytes.
 */
#include "drivers/allegro/allegro_modes.h"

#include <algorithm>

namespace {

constexpr surface_size kResolutions[] = {
    {640, 480},   // a multiple of 6 has no row of its own
    {320, 200}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024},
};

constexpr int64_t kLargestDimension = 16384;
constexpr int64_t kLargestBufferBytes = int64_t(1) << 31;

}  // namespace

surface_size resolution_size(int32_t number) {
    if (number < 1) number = 2;
    // For example, 7 % 6 = 1 picks 320x200, while 0 or a negative number becomes 2 and picks
    // 640x480.
    return kResolutions[number % 6];
}

surface_size virtual_size_requested(surface_size requested, surface_size screen) {
    return {requested.width == 0 ? screen.width : requested.width,
            requested.height == 0 ? screen.height : requested.height};
}

bool virtual_size_choose(surface_size requested, surface_size screen, surface_size *chosen) {
    surface_size asked = virtual_size_requested(requested, screen);
    int64_t width = asked.width, height = asked.height;
    if (width < 1 || width > kLargestDimension || height < 1 || height > kLargestDimension) return false;
    width = std::max<int64_t>(width, screen.width);
    height = std::max<int64_t>(height, screen.height);
    // The product is taken in 64 bits at two bytes a pixel.
    if (width * height * 2 >= kLargestBufferBytes) return false;
    *chosen = {int32_t(width), int32_t(height)};
    return true;
}
