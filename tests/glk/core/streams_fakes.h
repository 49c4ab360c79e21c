// What the stream tests observe and stand in for: the library errors the
// message line showed (on the fake screen), window records as the window
// services installed here see them, and recording registries.
#pragma once

#include <string>
#include <vector>

#include "glk/glk.h"

// Every library error shown since the last reset.
extern std::vector<std::string> &gLibraryErrors;

// A window as far as its stream sees it.
struct window_record {
    int line_pending = 0;
    stream_record *echo = nullptr;
    glui32 style = 0;
    std::string output;
};
window_record *fake_window_new();  // registered for windows_drop_echo
void fake_windows_reset();

// Recording object and retained-array registries, installed through the
// dispatch layer, and the calls they got.
struct registry_call {
    bool created;
    void *object;
    glui32 objclass;
    void *rock;
};
extern std::vector<registry_call> gRegistryCalls;
void install_object_registry();
struct retained_call {
    bool retained;
    void *array;
    glui32 length;
    std::string typecode;
};
extern std::vector<retained_call> gRetainedCalls;
void install_retained_registry();

// Closes every stream and clears what the fakes recorded.
void streams_reset();
