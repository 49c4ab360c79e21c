/*
 * Replaces Allegro's display and input for the driver tests. A global environment starts the
 * library once with no system driver and fixes the 16-bit pixel layout. Each AllegroDriver test
 * installs kScripted as allegro_input, so every key, mouse and rest call the driver makes reads or
 * writes the shared scripted record. SetUp resets that record and the driver state, builds a 4 x 4
 * font and attaches a 10 x 4-cell memory bitmap. TearDown detaches and frees them and restores the
 * real input.
 */
#include "tests/drivers/allegro/allegro_fixture.h"

#include <allegro/internal/aintern.h>

#include <cerrno>
#include <cstdlib>

// Shared by every scripted input function and by the tests; SetUp replaces it with a fresh value
// before each test.
scripted_input scripted;

namespace {

class AllegroEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        set_uformat(U_ASCII);
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0);
        set_color_depth(16);
        // The 16-bit layout of the X11 graphics mode, red at the top.
        _rgb_r_shift_16 = 11;
        _rgb_g_shift_16 = 5;
        _rgb_b_shift_16 = 0;
    }
};

// Registered during static initialisation, so the environment is in place before any test runs;
// gtest takes ownership of the object.
const ::testing::Environment *const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new AllegroEnvironment);

int key_ready() { return scripted.keys.empty() ? 0 : 1; }

key_press key_read() {
    if (scripted.keys.empty()) {
        // Reading with an empty queue records a failure and returns a zero press instead of
        // blocking the test.
        ADD_FAILURE() << "key read with none waiting";
        return key_press{0, 0};
    }
    int value = scripted.keys.front();
    scripted.keys.pop_front();
    // The shifts are attached when the key is read, not when it is queued, so changing
    // scripted.shifts affects every key still waiting.
    return key_press{value, scripted.shifts};
}
int buttons() { return scripted.buttons; }

void position(int *x, int *y) {
    *x = scripted.x;
    *y = scripted.y;
}

void movement(int *dx, int *dy) {
    *dx = scripted.dx;
    *dy = scripted.dy;
    // Clearing here makes each read report only the movement since the previous read: dx 40 is
    // read once, then reads as 0.
    scripted.dx = scripted.dy = 0;
}

void pointer_visible(bool visible) { scripted.pointer_visible = visible; }

// Rests for real, so that waits with a time limit end.
void rest(int milliseconds) {
    allegro_real_input.rest(milliseconds);
    scripted.rests++;
    if (scripted.on_rest) scripted.on_rest(scripted.rests);
    // Any wait that keeps resting past 10000 rests ends the run, so a loop that never finishes
    // fails instead of hanging.
    if (scripted.rests > 10000) {
        ADD_FAILURE() << "waiting for ever";
        std::abort();
    }
}

// Aggregate initialisation is positional, so this order must follow the fields of
// allegro_input_source.
const allegro_input_source kScripted = {key_ready, key_read,        buttons, position,
                                        movement,  pointer_visible, rest};

}  // namespace

FONT *test_font_make(int begin, int end, int height, const std::function<int(int)> &width) {
    // One pointer per character in [begin, end); ' ' to 256 gives 224 glyphs.
    BITMAP **bitmaps = static_cast<BITMAP **>(std::calloc(size_t(end - begin), sizeof(BITMAP *)));
    for (int c = begin; c < end; c++) {
        BITMAP *glyph = create_bitmap_ex(8, width(c), height);
        clear_to_color(glyph, c == ' ' || c == '.' ? 0 : 1);
        if (c == '.') putpixel(glyph, 0, 0, 1);
        bitmaps[c - begin] = glyph;
    }
    FONT_COLOR_DATA *range = static_cast<FONT_COLOR_DATA *>(std::malloc(sizeof(FONT_COLOR_DATA)));
    *range = FONT_COLOR_DATA{begin, end, bitmaps, nullptr};
    FONT *f = static_cast<FONT *>(std::malloc(sizeof(FONT)));
    f->data = range;
    f->height = height;
    f->vtable = font_vtable_color;
    return f;
}

void AllegroDriver::SetUp() {
    // The scripted record is reset before kScripted is installed, so no input from an earlier test
    // is read.
    scripted = scripted_input{};
    allegro_input = kScripted;
    state = allegro_driver_state{};
    font4 = test_font_make(' ', 256, 4, [](int) { return 4; });
    attach(10, 4);
}

void AllegroDriver::TearDown() {
    // The surface and font pointers are cleared before the bitmap and font are freed, so the
    // driver state holds no freed pointer.
    allegro_surface.target = nullptr;
    state.font = nullptr;
    if (target) destroy_bitmap(target);
    destroy_font(font4);
    allegro_input = allegro_real_input;
}

void AllegroDriver::attach(int32_t columns, int32_t rows) {
    // Freeing the old target first lets a test call attach again to resize; attach(25, 6) makes a
    // 100 x 24-pixel surface.
    if (target) destroy_bitmap(target);
    target = create_bitmap_ex(16, columns * 4, rows * 4);
    clear_to_color(target, 0);
    state.back_buffer = target;
    allegro_surface_attach(target, font4, columns * 4, rows * 4);
}

// Tests the 16 pixels of one cell: column 2, row 1 covers x 8 to 11 and y 4 to 7.
bool AllegroDriver::cell_is(int32_t column, int32_t row, int32_t colour) const {
    for (int32_t y = row * 4; y < row * 4 + 4; y++)
        for (int32_t x = column * 4; x < column * 4 + 4; x++)
            if (pixel(x, y) != colour) return false;
    return true;
}
