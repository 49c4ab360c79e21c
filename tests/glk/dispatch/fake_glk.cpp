#include "fake_glk.h"

#include <cstdio>

std::vector<FakeCall> gFakeCalls;

namespace {

FakeObject *sLists[4] = {};
glui32 sNextValue = 0x51000000;

template <typename T>
T *makeObject(glui32 objclass, const std::string &label, glui32 rock) {
    T *object = new T;
    object->disprock.ptr = nullptr;
    object->label = label;
    object->rock = rock;
    object->next = sLists[objclass];
    sLists[objclass] = object;
    registry_object_created(object, objclass, &object->disprock);
    return object;
}

// The newest object of a class: what every object-returning function gives.
template <typename T>
T *newest(glui32 objclass) {
    return static_cast<T *>(sLists[objclass]);
}

FakeCall &record(const char *name, std::vector<std::string> args) {
    gFakeCalls.push_back(FakeCall{name, std::move(args), {}, 0});
    return gFakeCalls.back();
}

void writeOut(FakeCall &call, glui32 *pointer) {
    if (!pointer) return;
    *pointer = sNextValue++;
    call.outputs.push_back(*pointer);
}

std::string outText(const void *pointer) { return pointer ? "ptr" : "null"; }

glui32 numberResult(FakeCall &call) {
    const glui32 value = sNextValue++;
    call.result = value;
    return value;
}

template <typename T>
T *objectResult(FakeCall &call, glui32 objclass) {
    T *object = newest<T>(objclass);
    call.result = reinterpret_cast<uintptr_t>(object);
    return object;
}

template <typename T>
T *iterate(const char *name, glui32 objclass, T *from, glui32 *rock) {
    FakeCall &call = record(name, {fakeObjectText(from), outText(rock)});
    T *next = static_cast<T *>(from ? from->next : sLists[objclass]);
    if (rock) {
        *rock = next ? next->rock : 0;
        call.outputs.push_back(*rock);
    }
    call.result = reinterpret_cast<uintptr_t>(next);
    return next;
}

void fillEvent(FakeCall &call, event_t *event) {
    if (!event) return;
    event->type = sNextValue++;
    event->win = newest<window_record>(object_class_Window);
    event->val1 = sNextValue++;
    event->val2 = sNextValue++;
    call.outputs.insert(call.outputs.end(), {event->type, reinterpret_cast<uintptr_t>(event->win),
                                             event->val1, event->val2});
}

void fillCounts(FakeCall &call, stream_result_t *counts) {
    if (!counts) return;
    counts->readcount = sNextValue++;
    counts->writecount = sNextValue++;
    call.outputs.insert(call.outputs.end(), {counts->readcount, counts->writecount});
}

unsigned char latinLower(unsigned char ch) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)) return ch + 0x20;
    return ch;
}
unsigned char latinUpper(unsigned char ch) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7)) return ch - 0x20;
    return ch;
}

}  // namespace

winid_t fakeWindow(const std::string &label, glui32 rock) {
    return makeObject<window_record>(object_class_Window, label, rock);
}
strid_t fakeStream(const std::string &label, glui32 rock) {
    return makeObject<stream_record>(object_class_Stream, label, rock);
}
frefid_t fakeFileref(const std::string &label, glui32 rock) {
    return makeObject<fileref_record>(object_class_Fileref, label, rock);
}
schanid_t fakeSchannel(const std::string &label, glui32 rock) {
    return makeObject<sound_channel_record>(object_class_Schannel, label, rock);
}

void fakeReset() {
    fakeInstall();
    for (FakeObject *&list : sLists) list = nullptr;
    gFakeCalls.clear();
}

void fakeDestroy(void *object, glui32 objclass) {
    registry_object_destroyed(object, objclass, static_cast<FakeObject *>(object)->disprock);
    for (FakeObject **link = &sLists[objclass]; *link; link = &(*link)->next) {
        if (*link == object) {
            *link = (*link)->next;
            return;
        }
    }
}

std::string fakeText(glui32 value) { return std::to_string(value); }
std::string fakeSignedText(glsi32 value) { return std::to_string(value); }
std::string fakeCharText(unsigned char ch) { return "c" + std::to_string(ch); }
std::string fakeObjectText(const void *object) {
    return object ? static_cast<const FakeObject *>(object)->label : "null";
}
std::string fakePointerText(const void *pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}
std::string fakeStringText(const char *text) { return text ? "\"" + std::string(text) + "\"" : "null"; }
std::string fakeWordsText(const glui32 *words, glui32 count) {
    if (!words) return "null";
    std::string text = "[";
    for (glui32 k = 0; k < count; k++) text += (k ? "," : "") + std::to_string(words[k]);
    return text + "]";
}

// Where the fake records keep their rocks.
static dispatch_rock *window_dispatch_rock(winid_t win) { return &win->disprock; }
static dispatch_rock *stream_dispatch_rock(strid_t str) { return &str->disprock; }
static dispatch_rock *fileref_dispatch_rock(frefid_t fref) { return &fref->disprock; }
static dispatch_rock *schannel_dispatch_rock(schanid_t chan) { return &chan->disprock; }

using W = window_record;
using St = stream_record;
using F = fileref_record;
using Ch = sound_channel_record;
constexpr glui32 kW = object_class_Window, kS = object_class_Stream, kF = object_class_Fileref,
                 kC = object_class_Schannel;
#define T fakeText
#define O fakeObjectText

void glk_exit(void) { record("exit", {}); }
void glk_set_interrupt_handler(void (*)(void)) { record("set_interrupt_handler", {}); }
void glk_tick(void) { record("tick", {}); }
glui32 glk_gestalt(glui32 sel, glui32 val) { return numberResult(record("gestalt", {T(sel), T(val)})); }
glui32 glk_gestalt_ext(glui32 sel, glui32 val, glui32 *arr, glui32 arrlen) {
    FakeCall &call = record("gestalt_ext", {T(sel), T(val), fakeWordsText(arr, arrlen), T(arrlen)});
    // Each word comes back raised by 0x100 + its index, so both directions show.
    for (glui32 k = 0; arr && k < arrlen; k++) {
        arr[k] += 0x100 + k;
        call.outputs.push_back(arr[k]);
    }
    return numberResult(call);
}

winid_t glk_window_iterate(winid_t win, glui32 *rockptr) {
    return iterate("window_iterate", kW, win, rockptr);
}
glui32 glk_window_get_rock(winid_t win) { return numberResult(record("window_get_rock", {O(win)})); }
winid_t glk_window_get_root(void) { return objectResult<W>(record("window_get_root", {}), kW); }
winid_t glk_window_open(winid_t split, glui32 method, glui32 size, glui32 wintype, glui32 rock) {
    return objectResult<W>(record("window_open", {O(split), T(method), T(size), T(wintype), T(rock)}), kW);
}
void glk_window_close(winid_t win, stream_result_t *result) {
    fillCounts(record("window_close", {O(win), outText(result)}), result);
}
void glk_window_get_size(winid_t win, glui32 *widthptr, glui32 *heightptr) {
    FakeCall &call = record("window_get_size", {O(win), outText(widthptr), outText(heightptr)});
    writeOut(call, widthptr);
    writeOut(call, heightptr);
}
void glk_window_set_arrangement(winid_t win, glui32 method, glui32 size, winid_t keywin) {
    record("window_set_arrangement", {O(win), T(method), T(size), O(keywin)});
}
void glk_window_get_arrangement(winid_t win, glui32 *methodptr, glui32 *sizeptr, winid_t *keywinptr) {
    FakeCall &call = record("window_get_arrangement",
                            {O(win), outText(methodptr), outText(sizeptr), outText(keywinptr)});
    writeOut(call, methodptr);
    writeOut(call, sizeptr);
    if (keywinptr) {
        *keywinptr = newest<W>(kW);
        call.outputs.push_back(reinterpret_cast<uintptr_t>(*keywinptr));
    }
}
glui32 glk_window_get_type(winid_t win) { return numberResult(record("window_get_type", {O(win)})); }
winid_t glk_window_get_parent(winid_t win) {
    return objectResult<W>(record("window_get_parent", {O(win)}), kW);
}
void glk_window_clear(winid_t win) { record("window_clear", {O(win)}); }
void glk_window_move_cursor(winid_t win, glui32 xpos, glui32 ypos) {
    record("window_move_cursor", {O(win), T(xpos), T(ypos)});
}
strid_t glk_window_get_stream(winid_t win) {
    return objectResult<St>(record("window_get_stream", {O(win)}), kS);
}
void glk_window_set_echo_stream(winid_t win, strid_t str) {
    record("window_set_echo_stream", {O(win), O(str)});
}
strid_t glk_window_get_echo_stream(winid_t win) {
    return objectResult<St>(record("window_get_echo_stream", {O(win)}), kS);
}
void glk_set_window(winid_t win) { record("set_window", {O(win)}); }
winid_t glk_window_get_sibling(winid_t win) {
    return objectResult<W>(record("window_get_sibling", {O(win)}), kW);
}

strid_t glk_stream_iterate(strid_t str, glui32 *rockptr) {
    return iterate("stream_iterate", kS, str, rockptr);
}
glui32 glk_stream_get_rock(strid_t str) { return numberResult(record("stream_get_rock", {O(str)})); }
strid_t glk_stream_open_file(frefid_t fileref, glui32 fmode, glui32 rock) {
    return objectResult<St>(record("stream_open_file", {O(fileref), T(fmode), T(rock)}), kS);
}
strid_t glk_stream_open_memory(char *buf, glui32 buflen, glui32 fmode, glui32 rock) {
    return objectResult<St>(
        record("stream_open_memory", {fakePointerText(buf), T(buflen), T(fmode), T(rock)}), kS);
}
void glk_stream_close(strid_t str, stream_result_t *result) {
    fillCounts(record("stream_close", {O(str), outText(result)}), result);
}
void glk_stream_set_position(strid_t str, glsi32 pos, glui32 seekmode) {
    record("stream_set_position", {O(str), fakeSignedText(pos), T(seekmode)});
}
glui32 glk_stream_get_position(strid_t str) {
    return numberResult(record("stream_get_position", {O(str)}));
}
void glk_stream_set_current(strid_t str) { record("stream_set_current", {O(str)}); }
strid_t glk_stream_get_current(void) { return objectResult<St>(record("stream_get_current", {}), kS); }

frefid_t glk_fileref_create_temp(glui32 usage, glui32 rock) {
    return objectResult<F>(record("fileref_create_temp", {T(usage), T(rock)}), kF);
}
frefid_t glk_fileref_create_by_name(glui32 usage, char *name, glui32 rock) {
    return objectResult<F>(record("fileref_create_by_name", {T(usage), fakeStringText(name), T(rock)}),
                           kF);
}
frefid_t glk_fileref_create_by_prompt(glui32 usage, glui32 fmode, glui32 rock) {
    return objectResult<F>(record("fileref_create_by_prompt", {T(usage), T(fmode), T(rock)}), kF);
}
void glk_fileref_destroy(frefid_t fref) { record("fileref_destroy", {O(fref)}); }
frefid_t glk_fileref_iterate(frefid_t fref, glui32 *rockptr) {
    return iterate("fileref_iterate", kF, fref, rockptr);
}
glui32 glk_fileref_get_rock(frefid_t fref) {
    return numberResult(record("fileref_get_rock", {O(fref)}));
}
void glk_fileref_delete_file(frefid_t fref) { record("fileref_delete_file", {O(fref)}); }
glui32 glk_fileref_does_file_exist(frefid_t fref) {
    return numberResult(record("fileref_does_file_exist", {O(fref)}));
}
frefid_t glk_fileref_create_from_fileref(glui32 usage, frefid_t fref, glui32 rock) {
    return objectResult<F>(record("fileref_create_from_fileref", {T(usage), O(fref), T(rock)}), kF);
}

void glk_put_char(unsigned char ch) { record("put_char", {fakeCharText(ch)}); }
void glk_put_char_stream(strid_t str, unsigned char ch) {
    record("put_char_stream", {O(str), fakeCharText(ch)});
}
void glk_put_string(char *s) { record("put_string", {fakeStringText(s)}); }
void glk_put_string_stream(strid_t str, char *s) {
    record("put_string_stream", {O(str), fakeStringText(s)});
}
void glk_put_buffer(char *buf, glui32 len) { record("put_buffer", {fakePointerText(buf), T(len)}); }
void glk_put_buffer_stream(strid_t str, char *buf, glui32 len) {
    record("put_buffer_stream", {O(str), fakePointerText(buf), T(len)});
}
// The library's checked write that saved games use.
glui32 stream_store_buffer(strid_t str, const char *buf, glui32 len) {
    glk_put_buffer_stream(str, const_cast<char *>(buf), len);
    return 1;
}
void glk_set_style(glui32 styl) { record("set_style", {T(styl)}); }
void glk_set_style_stream(strid_t str, glui32 styl) { record("set_style_stream", {O(str), T(styl)}); }
glsi32 glk_get_char_stream(strid_t str) {
    return glsi32(numberResult(record("get_char_stream", {O(str)})));
}
glui32 glk_get_line_stream(strid_t str, char *buf, glui32 len) {
    return numberResult(record("get_line_stream", {O(str), fakePointerText(buf), T(len)}));
}
glui32 glk_get_buffer_stream(strid_t str, char *buf, glui32 len) {
    return numberResult(record("get_buffer_stream", {O(str), fakePointerText(buf), T(len)}));
}

unsigned char glk_char_to_lower(unsigned char ch) {
    FakeCall &call = record("char_to_lower", {fakeCharText(ch)});
    call.result = latinLower(ch);
    return latinLower(ch);
}
unsigned char glk_char_to_upper(unsigned char ch) {
    FakeCall &call = record("char_to_upper", {fakeCharText(ch)});
    call.result = latinUpper(ch);
    return latinUpper(ch);
}

void glk_stylehint_set(glui32 wintype, glui32 styl, glui32 hint, glsi32 val) {
    record("stylehint_set", {T(wintype), T(styl), T(hint), fakeSignedText(val)});
}
void glk_stylehint_clear(glui32 wintype, glui32 styl, glui32 hint) {
    record("stylehint_clear", {T(wintype), T(styl), T(hint)});
}
glui32 glk_style_distinguish(winid_t win, glui32 styl1, glui32 styl2) {
    return numberResult(record("style_distinguish", {O(win), T(styl1), T(styl2)}));
}
glui32 glk_style_measure(winid_t win, glui32 styl, glui32 hint, glui32 *result) {
    FakeCall &call = record("style_measure", {O(win), T(styl), T(hint), outText(result)});
    writeOut(call, result);
    return numberResult(call);
}

void glk_select(event_t *event) { fillEvent(record("select", {outText(event)}), event); }
void glk_select_poll(event_t *event) { fillEvent(record("select_poll", {outText(event)}), event); }
void glk_request_line_event(winid_t win, char *buf, glui32 maxlen, glui32 initlen) {
    record("request_line_event", {O(win), fakePointerText(buf), T(maxlen), T(initlen)});
}
void glk_cancel_line_event(winid_t win, event_t *event) {
    fillEvent(record("cancel_line_event", {O(win), outText(event)}), event);
}
void glk_request_char_event(winid_t win) { record("request_char_event", {O(win)}); }
void glk_cancel_char_event(winid_t win) { record("cancel_char_event", {O(win)}); }
void glk_request_mouse_event(winid_t win) { record("request_mouse_event", {O(win)}); }
void glk_cancel_mouse_event(winid_t win) { record("cancel_mouse_event", {O(win)}); }
void glk_request_timer_events(glui32 millisecs) { record("request_timer_events", {T(millisecs)}); }

glui32 glk_image_get_info(glui32 image, glui32 *width, glui32 *height) {
    FakeCall &call = record("image_get_info", {T(image), outText(width), outText(height)});
    writeOut(call, width);
    writeOut(call, height);
    return numberResult(call);
}
glui32 glk_image_draw(winid_t win, glui32 image, glsi32 val1, glsi32 val2) {
    return numberResult(
        record("image_draw", {O(win), T(image), fakeSignedText(val1), fakeSignedText(val2)}));
}
glui32 glk_image_draw_scaled(winid_t win, glui32 image, glsi32 val1, glsi32 val2, glui32 width,
                             glui32 height) {
    return numberResult(record("image_draw_scaled", {O(win), T(image), fakeSignedText(val1),
                                                     fakeSignedText(val2), T(width), T(height)}));
}
void glk_window_flow_break(winid_t win) { record("window_flow_break", {O(win)}); }
void glk_window_erase_rect(winid_t win, glsi32 left, glsi32 top, glui32 width, glui32 height) {
    record("window_erase_rect",
           {O(win), fakeSignedText(left), fakeSignedText(top), T(width), T(height)});
}
void glk_window_fill_rect(winid_t win, glui32 color, glsi32 left, glsi32 top, glui32 width,
                          glui32 height) {
    record("window_fill_rect",
           {O(win), T(color), fakeSignedText(left), fakeSignedText(top), T(width), T(height)});
}
void glk_window_set_background_color(winid_t win, glui32 color) {
    record("window_set_background_color", {O(win), T(color)});
}

schanid_t glk_schannel_iterate(schanid_t chan, glui32 *rockptr) {
    return iterate("schannel_iterate", kC, chan, rockptr);
}
glui32 glk_schannel_get_rock(schanid_t chan) {
    return numberResult(record("schannel_get_rock", {O(chan)}));
}
schanid_t glk_schannel_create(glui32 rock) {
    return objectResult<Ch>(record("schannel_create", {T(rock)}), kC);
}
void glk_schannel_destroy(schanid_t chan) { record("schannel_destroy", {O(chan)}); }
glui32 glk_schannel_play(schanid_t chan, glui32 snd) {
    return numberResult(record("schannel_play", {O(chan), T(snd)}));
}
glui32 glk_schannel_play_ext(schanid_t chan, glui32 snd, glui32 repeats, glui32 notify) {
    return numberResult(record("schannel_play_ext", {O(chan), T(snd), T(repeats), T(notify)}));
}
void glk_schannel_stop(schanid_t chan) { record("schannel_stop", {O(chan)}); }
void glk_schannel_set_volume(schanid_t chan, glui32 vol) {
    record("schannel_set_volume", {O(chan), T(vol)});
}
void glk_sound_load_hint(glui32 snd, glui32 flag) { record("sound_load_hint", {T(snd), T(flag)}); }

void glk_set_hyperlink(glui32 linkval) { record("set_hyperlink", {T(linkval)}); }
void glk_set_hyperlink_stream(strid_t str, glui32 linkval) {
    record("set_hyperlink_stream", {O(str), T(linkval)});
}
void glk_request_hyperlink_event(winid_t win) { record("request_hyperlink_event", {O(win)}); }
void glk_cancel_hyperlink_event(winid_t win) { record("cancel_hyperlink_event", {O(win)}); }

void fakeInstall() {
    static const glk_function_table functions = [] {
        glk_function_table table{};
#define GLK_FUNCTION(id, name, prototype) table.name = glk_##name;
#include "glk/glk_functions.def"
        return table;
    }();
    static const dispatch_rock_places places = {window_dispatch_rock, stream_dispatch_rock,
                                                fileref_dispatch_rock, schannel_dispatch_rock};
    dispatch_install(&functions, &places);
}

[[maybe_unused]] static const bool sInstalledAtStart = (fakeInstall(), true);
