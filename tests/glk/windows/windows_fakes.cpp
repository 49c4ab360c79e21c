/*
 * Supplies the state and fakes shared by the window tests: the message line watch's error and
 * message logs, a log of registry calls, and a graphics window kind that keeps only its box,
 * background and queued pictures. windows_test_reset tears down any previous tree and streams,
 * restores default settings, installs the fake graphics and screen, starts the window system with
 * its watched setup, and hooks the registry in last, so every log starts empty. Graphics size
 * queries turn cells into pixels and fixed sizes back into cells. TearDown fails a test if the
 * fake screen recorded any violation.
 */
#include "tests/glk/windows/windows_fakes.h"

#include <cstdlib>

#include "glk/core/chars.h"
#include "glk/core/event.h"
#include "glk/core/fileref.h"
#include "glk/core/message.h"
#include "glk/core/settings.h"
#include "glk/core/stream_record.h"
#include "glk/dispatch/dispatch.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/kinds.h"
#include "glk/windows/services.h"
#include "glk/windows/textbuf.h"
#include "tests/support/fakes/no_windows_or_channels.h"
#include "tests/support/glk_objects.h"

// References into the watch's records, so clearing or reading them acts on the watch itself.
std::vector<std::string> &gErrors = message_line_watch().errors;
std::vector<std::string> &gMessages = message_line_watch().messages;
event_t gEvent;
std::vector<registry_call> gRegistryCalls;
// When false, creating a graphics window fails, and opening one returns null.
bool gGraphicsAvailable = true;
std::vector<std::string> gQueuedImages;

// Latin-1 A0-FF on the display: the currency sign as the sun glyph, O
// umlaut as 0x99; nothing else.
const unsigned char test_display_map[96] = {
    0, 0, 0, 0, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0,    0, 0x99, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

namespace {

// The objects as the dispatch layer finds them: the window system's, the
// core's streams and file references, and no sound channels.
void install_objects() {
    static glk_function_table functions{};
    install_glk_objects(&functions, {glk_window_iterate, window_dispatch_rock, no_schannel_iterate,
                                     no_schannel_rock});
}

// The rock handed back is the log's length after the push, so rocks count up from 1 and differ
// within a reset.
dispatch_rock record_created(void *object, glui32 objclass) {
    gRegistryCalls.push_back({true, object, objclass});
    dispatch_rock rock;
    rock.num = glui32(gRegistryCalls.size());
    return rock;
}
void record_destroyed(void *object, glui32 objclass, dispatch_rock) {
    gRegistryCalls.push_back({false, object, objclass});
}

}  // namespace

// Graphics windows: a record that knows nothing but its existence.
struct graphics_record {
    window_record *window;
    glui32 background;
};

namespace {

// Refusing before allocating leaves nothing to free; calloc starts the background at zero.
bool fake_graphics_create(window_record *win) {
    if (!gGraphicsAvailable) return false;
    graphics_record *g = static_cast<graphics_record *>(std::calloc(1, sizeof(graphics_record)));
    g->window = win;
    win->data.graphics = g;
    return true;
}
void fake_graphics_destroy(window_record *win) { std::free(win->data.graphics); }
// The box is stored as given, so tests read a graphics window's cells from it directly.
void fake_graphics_rearrange(window_record *win, window_box box) { win->box = box; }
void fake_graphics_redraw(window_record *) {}
void fake_graphics_update(window_record *) {}
void fake_graphics_clear(window_record *) {}
void fake_graphics_erase_rect(window_record *, glsi32, glsi32, glui32, glui32) {}
void fake_graphics_fill_rect(window_record *, glui32, glsi32, glsi32, glui32, glui32) {}
void fake_graphics_set_background(window_record *win, glui32 color) {
    win->data.graphics->background = color;
}
// Inverted or empty boxes give zero instead of wrapping to a huge unsigned size.
void fake_graphics_get_size(window_record *win, glui32 *width, glui32 *height) {
    const window_box &b = win->box;
    *width = b.right > b.left ? glui32(b.right - b.left) * kCellWidth : 0;
    *height = b.bottom > b.top ? glui32(b.bottom - b.top) * kCellHeight : 0;
}
// Rounds pixels up to whole cells, columns for Left and Right and rows otherwise; widening to 64
// bits keeps a size near 0xFFFFFFFF from wrapping when cell - 1 is added.
int32_t fake_graphics_size_to_cells(glui32 size, glui32 method) {
    glui32 cell = (method & winmethod_DirMask) <= winmethod_Right ? kCellWidth : kCellHeight;
    return int32_t((uint64_t(size) + cell - 1) / cell);
}

void fake_queue_image(int32_t, int32_t, int32_t, int32_t, int32_t row, int32_t column, int32_t,
                      textbuf_image *image) {
    // Only the position and the picture number are kept.
    gQueuedImages.push_back(std::to_string(row) + "," + std::to_string(column) + "," +
                            std::to_string(image->picture));
}
void fake_draw_queued_images() {}

// Graphics windows that exist and measure their cells, and pictures that
// are only listed, as the window system calls them.
const graphics_operations kFakeGraphics = {
    .kind =
        {
            .type = wintype_Graphics,
            .create = fake_graphics_create,
            .destroy = fake_graphics_destroy,
            .rearrange = fake_graphics_rearrange,
            .redraw = fake_graphics_redraw,
            .update = fake_graphics_update,
            .clear = fake_graphics_clear,
            .get_size = fake_graphics_get_size,
            .fixed_cells = fake_graphics_size_to_cells,
        },
    .erase_rect = fake_graphics_erase_rect,
    .fill_rect = fake_graphics_fill_rect,
    .set_background = fake_graphics_set_background,
    .queue_image = fake_queue_image,
    .draw_queued_images = fake_draw_queued_images,
};

}  // namespace

void windows_test_reset(int32_t columns, int32_t rows) {
    // Unhooking the registry first keeps the old tree's teardown out of the new log.
    dispatch_set_object_registry(nullptr, nullptr);
    if (root_window) glk_window_close(root_window, nullptr);
    while (stream_list) stream_delete_record(stream_list);
    library_settings = library_settings_record{};
    // The display tables are rebuilt after the settings are restored to their defaults, using the
    // test display map.
    char_tables_build(0, test_display_map);
    gGraphicsAvailable = true;
    windows_install_graphics(&kFakeGraphics);
    fake_screen_reset(columns, rows);
    message_line_watch_install();
    windows_init();
    static const setup_screens kWatchedSetup = {nullptr, message_line_watch_selector()};
    windows_install_setup(&kWatchedSetup);
    // "Please wait" does not fit on the narrow screens of some tests.
    if (columns < 20) fake_screen().violations.clear();
    // Clearing the message and then the watch leaves the logs empty for the test.
    message_set(nullptr);
    message_line_watch_clear();
    fake_screen().calls.clear();
    // Every event stored from now on lands in gEvent, as in a wait.
    event_wait_begin(&gEvent);
    install_objects();
    gRegistryCalls.clear();
    // Installed last, so only objects the test makes are logged.
    dispatch_set_object_registry(record_created, record_destroyed);
    gQueuedImages.clear();
}

void WindowsTest::TearDown() {
    // gtest builds the streamed message only on failure, so front() is read only when a violation
    // exists.
    EXPECT_TRUE(fake_screen().violations.empty())
        << "first violation: " << fake_screen().violations.front();
}

std::string last_move() {
    const std::vector<std::string> &calls = fake_screen().calls;
    for (auto call = calls.rbegin(); call != calls.rend(); ++call)
        if (call->rfind("screen_move ", 0) == 0) return *call;
    return "(none)";
}

// Trailing blanks are dropped, so a blank row reads as empty.
std::string screen_text(int32_t row) {
    std::string text = fake_screen_row_text(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
