// Recording stand-ins for the message line, window records and registries
// that the stream tests link in place of the library's placeholders.
#pragma once

#include <string>
#include <vector>

#include "glk/core/glk.h"

// Every library_error text since the last reset.
extern std::vector<std::string> gLibraryErrors;

// A window as far as its stream sees it.
struct window_record {
    int line_pending = 0;
    stream_record *echo = nullptr;
    glui32 style = 0;
    std::string output;
};
window_record *fake_window_new();  // registered for windows_drop_echo
void fake_windows_reset();

// Object registry: installed or not, and the calls it got.
struct registry_call {
    bool created;
    void *object;
    glui32 objclass;
    void *rock;
};
extern bool gRegistryInstalled;
extern bool gRetainedInstalled;
extern std::vector<registry_call> gRegistryCalls;
struct retained_call {
    bool retained;
    void *array;
    glui32 length;
    std::string typecode;
};
extern std::vector<retained_call> gRetainedCalls;

// Closes every stream and clears what the fakes recorded.
void streams_reset();
