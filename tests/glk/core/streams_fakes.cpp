/*
 * Gives the stream tests fakes to watch: window records kept alive in a static list, window
 * services that write into those records instead of a screen, and registries that log each object
 * and retained-array call the dispatch layer makes. streams_reset is meant to run around each
 * test: it reinstalls the fake services, deletes every stream still on stream_list, clears
 * current_stream, drops the fake windows and the fake screen, restores the message-line watch, and
 * removes both registries along with their logs. Library errors are read from the message-line
 * watch's own list, so the reset empties them too.
 */
#include "tests/glk/core/streams_fakes.h"

#include <memory>

#include "glk/core/message.h"
#include "glk/core/stream_record.h"
#include "glk/core/window_services.h"
#include "glk/dispatch/dispatch.h"
#include "tests/support/fake_screen.h"
#include "tests/support/fakes/message_line_watch.h"

// A reference, not a copy: it names the watch's own list, so errors the watch gathers appear here
// and clearing the watch empties this.
std::vector<std::string> &gLibraryErrors = message_line_watch().errors;
std::vector<registry_call> gRegistryCalls;
std::vector<retained_call> gRetainedCalls;

// unique_ptr keeps each record at one address while the vector grows, so pointers handed out by
// fake_window_new stay valid until fake_windows_reset.
static std::vector<std::unique_ptr<window_record>> sWindows;

window_record *fake_window_new() {
    sWindows.push_back(std::make_unique<window_record>());
    return sWindows.back().get();
}

void fake_windows_reset() { sWindows.clear(); }

// The window side of window streams, on the fake windows.
namespace {
void fake_put_char(window_record *win, unsigned char ch) { win->output += char(ch); }

void fake_drop_echo(stream_record *str) {
    for (auto &win : sWindows)
        if (win->echo == str) win->echo = nullptr;
}

int fake_line_request_pending(const window_record *win) { return win->line_pending; }
stream_record *fake_echo_stream(const window_record *win) { return win->echo; }
void fake_style_set(window_record *win, glui32 style) { win->style = style; }

void install_fake_window_services() {
    // The copy is taken after installing nullptr, so the entries not replaced below keep what that
    // install leaves in place; the table is static so the installed pointer outlives this call.
    window_services_install(nullptr);
    static window_services services = *installed_window_services;
    services.put_char = fake_put_char;
    services.drop_echo = fake_drop_echo;
    services.line_request_pending = fake_line_request_pending;
    services.echo_stream = fake_echo_stream;
    services.style_set = fake_style_set;
    window_services_install(&services);
}
}  // namespace

// Rocks count up from 1 and are never reset, so every created object gets a distinct nonzero rock,
// even across tests.
static intptr_t sNextRock = 1;

static dispatch_rock record_created(void *object, glui32 objclass) {
    dispatch_rock rock;
    rock.ptr = reinterpret_cast<void *>(sNextRock++);
    gRegistryCalls.push_back({true, object, objclass, rock.ptr});
    return rock;
}

static void record_destroyed(void *object, glui32 objclass, dispatch_rock rock) {
    gRegistryCalls.push_back({false, object, objclass, rock.ptr});
}

void install_object_registry() { dispatch_set_object_registry(record_created, record_destroyed); }

// Every retained array gets rock 77, and the release is logged only when 77 comes back, so
// releasing an array this registry never retained leaves no entry.
static dispatch_rock record_retained(void *array, glui32 length, const char *typecode) {
    gRetainedCalls.push_back({true, array, length, typecode});
    dispatch_rock rock;
    rock.num = 77;
    return rock;
}

static void record_released(void *array, glui32 length, const char *typecode, dispatch_rock rock) {
    if (rock.num == 77) gRetainedCalls.push_back({false, array, length, typecode});
}

void install_retained_registry() { dispatch_set_retained_registry(record_retained, record_released); }

void streams_reset() {
    install_fake_window_services();
    while (stream_list) stream_delete_record(stream_list);
    current_stream = nullptr;
    fake_windows_reset();
    fake_screen_reset();
    message_line_watch_install();
    message_set(nullptr);
    message_line_watch_clear();
    dispatch_set_object_registry(nullptr, nullptr);
    dispatch_set_retained_registry(nullptr, nullptr);
    gRegistryCalls.clear();
    gRetainedCalls.clear();
}
