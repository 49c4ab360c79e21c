// Drawing: the surface, positions, attributes, strings, clears, the cursor
// and presenting the surface on the screen.
#include <algorithm>
#include <cstring>
#include <string>

#include "drivers/allegro/allegro_state.h"

allegro_surface_record allegro_surface;
allegro_driver_state allegro_driver;

namespace {

allegro_driver_state &d = allegro_driver;
allegro_surface_record &s = allegro_surface;

// Positions stay well inside int, whatever row or column the core asks for;
// Allegro clips anything off the surface.
constexpr int64_t kPositionLimit = 1 << 20;

int32_t clamp_position(int64_t value) { return int32_t(std::clamp<int64_t>(value, -kPositionLimit, kPositionLimit)); }

// Draws text holding no line feed or carriage return at the drawing
// position, in the drawing attribute's colours, and moves past it.  The
// colours are then chosen again for the attribute they came from, so text
// without a colour pair keeps those of the last text drawn with one.
void draw_run(const std::string &text) {
    d.last_cleared = -1;
    if (!s.target || !d.font) return;
    text_attribute saved = d.colors.chosen_from;
    colors_choose(&d.colors, d.attribute);
    textout_ex(s.target, d.font, text.c_str(), d.x, d.y, surface_pixel(d.colors.foreground),
               surface_pixel(d.colors.background));
    colors_choose(&d.colors, saved);
    int64_t end = int64_t(d.x) + text_length(d.font, text.c_str());
    d.x = int32_t(std::min<int64_t>(end, s.width));
}

// The complement of every pixel in the rectangle, clipped to the surface
// and the target.
void invert_block(int32_t left, int32_t top, int32_t width, int32_t height) {
    int64_t right = std::min<int64_t>(int64_t(left) + width, std::min(s.width, s.target->w));
    int64_t bottom = std::min<int64_t>(int64_t(top) + height, std::min(s.height, s.target->h));
    int depth = bitmap_color_depth(s.target);
    uint32_t mask = depth >= 24 ? 0xFFFFFFu : (1u << depth) - 1;
    for (int32_t y = std::max(top, 0); y < bottom; y++)
        for (int32_t x = std::max(left, 0); x < right; x++)
            putpixel(s.target, x, y, int(~uint32_t(getpixel(s.target, x, y)) & mask));
}

}  // namespace

void allegro_surface_attach(BITMAP *target, FONT *font, int32_t width, int32_t height) {
    s.target = target;
    s.width = width;
    s.height = height;
    d.font = font;
    s.cell_width = std::max(1, text_length(font, "m"));
    s.cell_height = std::max(1, text_height(font));
    d.columns = width / s.cell_width;
    d.rows = height / s.cell_height;
    d.x = d.y = 0;
    d.cursor_hidden = false;
    d.pan_x = d.pan_y = 0;
    d.pan_limit_x = std::max(0, width - d.screen_width);
    d.pan_limit_y = std::max(0, height - d.screen_height);
    d.last_cleared = -1;
}

void allegro_cells_to_pixels(int32_t *x, int32_t *y) {
    *x = clamp_position(int64_t(*x) * s.cell_width);
    *y = clamp_position(int64_t(*y) * s.cell_height);
}

int32_t allegro_screen_columns() { return d.columns; }
int32_t allegro_screen_rows() { return d.rows; }

void allegro_screen_clear() {
    if (!s.target || d.clear_color == d.last_cleared) return;
    clear_to_color(s.target, surface_pixel(d.clear_color));
    d.last_cleared = d.clear_color;
}

void allegro_screen_clear_to_eol() {
    if (!s.target || d.x >= s.width) return;
    rectfill(s.target, d.x, d.y, s.width - 1, d.y + s.cell_height - 1, surface_pixel(d.clear_color));
}

void allegro_screen_refresh() {
    if (!d.back_buffer || !screen) return;
    scare_mouse();
    blit(d.back_buffer, screen, d.pan_x, d.pan_y, 0, 0, d.screen_width, d.screen_height);
    unscare_mouse();
}

// Refresh always presents the whole surface; forgetting the last clear makes
// the repaint that follows start from a cleared surface too.
void allegro_screen_redraw_all() { d.last_cleared = -1; }

void allegro_screen_move(int32_t row, int32_t column) {
    d.cursor_hidden = false;
    d.x = clamp_position(int64_t(column) * s.cell_width);
    d.y = clamp_position(int64_t(row) * s.cell_height);
}

void allegro_screen_put_string(const char *text) {
    const char *run = text;
    for (;;) {
        size_t length = std::strcspn(run, "\n\r");
        draw_run(std::string(run, length));
        if (run[length] == '\0') return;
        if (run[length] == '\n')
            d.y = int32_t(std::min<int64_t>(int64_t(d.y) + s.cell_height, kPositionLimit));
        else
            d.x = 0;
        run += length + 1;
    }
}

void allegro_screen_put_char(int32_t ch) {
    char text[2] = {char(ch & 0xFF), '\0'};
    allegro_screen_put_string(text);
}

void allegro_screen_attr_set(text_attribute a) { d.attribute = a; }
void allegro_screen_attr_on(text_attribute flags) { d.attribute |= flags; }

text_attribute allegro_screen_background(text_attribute a) {
    d.clear_color = background_color(a);
    return a;
}

void allegro_screen_draw_cursor() {
    if (s.target && d.font && !d.cursor_hidden)
        invert_block(d.x, d.y, text_length(d.font, "_"), text_height(d.font));
    allegro_screen_refresh();
}

void allegro_screen_hide_cursor() { d.cursor_hidden = true; }
