#include "tests/glk/core/streams_fakes.h"

#include <memory>

#include "glk/core/seams.h"
#include "glk/core/stream_record.h"

std::vector<std::string> gLibraryErrors;
bool gRegistryInstalled = false;
bool gRetainedInstalled = false;
std::vector<registry_call> gRegistryCalls;
std::vector<retained_call> gRetainedCalls;

static std::vector<std::unique_ptr<window_record>> sWindows;

void library_error(const char *message) { gLibraryErrors.push_back(message); }

window_record *fake_window_new() {
    sWindows.push_back(std::make_unique<window_record>());
    return sWindows.back().get();
}

void fake_windows_reset() { sWindows.clear(); }

void window_put_char(window_record *win, unsigned char ch) { win->output += char(ch); }

void windows_drop_echo(stream_record *str) {
    for (auto &win : sWindows)
        if (win->echo == str) win->echo = nullptr;
}

int window_line_request_pending(const window_record *win) { return win->line_pending; }
stream_record *window_echo_stream(const window_record *win) { return win->echo; }
void window_style_set(window_record *win, glui32 style) { win->style = style; }

static int sNextRock = 1;

void registry_object_created(void *object, glui32 objclass, dispatch_rock *rock) {
    if (!gRegistryInstalled) return;
    rock->ptr = reinterpret_cast<void *>(intptr_t(sNextRock++));
    gRegistryCalls.push_back({true, object, objclass, rock->ptr});
}

void registry_object_destroyed(void *object, glui32 objclass, dispatch_rock rock) {
    if (!gRegistryInstalled) return;
    gRegistryCalls.push_back({false, object, objclass, rock.ptr});
}

void registry_array_retained(void *array, glui32 length, const char *typecode,
                             dispatch_rock *rock) {
    if (!gRetainedInstalled) return;
    rock->num = 77;
    gRetainedCalls.push_back({true, array, length, typecode});
}

void registry_array_released(void *array, glui32 length, const char *typecode,
                             dispatch_rock rock) {
    if (!gRetainedInstalled || rock.num != 77) return;
    gRetainedCalls.push_back({false, array, length, typecode});
}

void streams_reset() {
    while (stream_list) stream_delete_record(stream_list);
    current_stream = nullptr;
    fake_windows_reset();
    gLibraryErrors.clear();
    gRegistryInstalled = gRetainedInstalled = false;
    gRegistryCalls.clear();
    gRetainedCalls.clear();
    pathname_open_ready = 0;
}
