#include "tests/programs/scripted_glk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glk/dispatch/dispatch.h"
#include "tests/support/linked_vm_host.h"

// A saved game written whole, as the VM asks the library for it.
bool scripted_store_buffer(strid_t str, const char *buf, glui32 len);

ScriptedSession gSession;

struct ScriptedObject {
    dispatch_rock disprock;
    glui32 rock = 0;
};

struct window_record : ScriptedObject {
    glui32 type = 0;
    window_record *parent = nullptr;
    stream_record *stream = nullptr;
    stream_record *echo = nullptr;
    std::vector<std::string> rows;  // grid windows
    glui32 cursorX = 0, cursorY = 0;
    char *lineBuffer = nullptr;  // pending line request
    glui32 lineMax = 0;
    bool charRequest = false;
};

enum class StreamKind { Window, File, Memory };

struct stream_record : ScriptedObject {
    StreamKind kind = StreamKind::Window;
    window_record *win = nullptr;
    std::string fileName;
    char *memory = nullptr;
    glui32 memoryLength = 0;
    glui32 mode = 0;
    glui32 position = 0;
    glui32 readCount = 0, writeCount = 0;
};

struct fileref_record : ScriptedObject {
    std::string name;
};

struct sound_channel_record : ScriptedObject {};

namespace {

constexpr glui32 kWidth = 80;
constexpr glui32 kBufferHeight = 24;
constexpr size_t kExtraInputBound = 20;

std::vector<window_record *> sWindows;
std::vector<stream_record *> sStreams;
std::vector<fileref_record *> sFilerefs;
stream_record *sCurrent = nullptr;
size_t sExtraInputs = 0;

template <typename T>
T *created(std::vector<T *> &list, glui32 objclass, glui32 rock) {
    T *object = new T;
    object->rock = rock;
    list.push_back(object);
    registry_object_created(object, objclass, &object->disprock);
    return object;
}

template <typename T>
void destroyed(std::vector<T *> &list, glui32 objclass, T *object) {
    registry_object_destroyed(object, objclass, object->disprock);
    list.erase(std::find(list.begin(), list.end(), object));
    delete object;
}

template <typename T>
T *iterate(const std::vector<T *> &list, T *from, glui32 *rock) {
    auto at = from ? std::find(list.begin(), list.end(), from) + 1 : list.begin();
    T *next = at < list.end() ? *at : nullptr;
    if (rock) *rock = next ? next->rock : 0;
    return next;
}

std::string nextInput() {
    if (gSession.next < gSession.input.size()) return gSession.input[gSession.next++];
    if (++sExtraInputs > kExtraInputBound) {
        std::fprintf(stderr, "scripted Glk: the story kept asking for input\n");
        std::_Exit(3);
    }
    return sExtraInputs % 2 ? "quit" : "yes";
}

void putGrid(window_record *win, unsigned char ch) {
    if (ch == '\n') {
        win->cursorX = 0;
        win->cursorY++;
        return;
    }
    if (win->cursorX >= kWidth) {
        win->cursorX = 0;
        win->cursorY++;
    }
    if (win->cursorY >= win->rows.size()) return;
    win->rows[win->cursorY][win->cursorX++] = char(ch);
}

void putOne(stream_record *str, unsigned char ch) {
    if (!str || !(str->mode & filemode_Write)) return;
    str->writeCount++;
    switch (str->kind) {
    case StreamKind::Window:
        if (str->win->type == wintype_TextGrid) {
            putGrid(str->win, ch);
        } else {
            gSession.shown += char(ch);
            if (str->win->echo) putOne(str->win->echo, ch);
        }
        break;
    case StreamKind::File: {
        std::string &data = gSession.files[str->fileName];
        if (str->position >= data.size()) data.resize(str->position + 1);
        data[str->position++] = char(ch);
        break;
    }
    case StreamKind::Memory:
        if (str->position < str->memoryLength) str->memory[str->position++] = char(ch);
        break;
    }
}

int getOne(stream_record *str) {
    if (!str || !(str->mode & filemode_Read)) return -1;
    if (str->kind == StreamKind::File) {
        const std::string &data = gSession.files[str->fileName];
        if (str->position >= data.size()) return -1;
        str->readCount++;
        return (unsigned char)data[str->position++];
    }
    if (str->kind == StreamKind::Memory && str->position < str->memoryLength) {
        str->readCount++;
        return (unsigned char)str->memory[str->position++];
    }
    return -1;
}

glui32 streamLength(stream_record *str) {
    if (str->kind == StreamKind::File) return glui32(gSession.files[str->fileName].size());
    if (str->kind == StreamKind::Memory) return str->memoryLength;
    return 0;
}

stream_record *openStream(StreamKind kind, glui32 mode, glui32 rock) {
    stream_record *str = created(sStreams, object_class_Stream, rock);
    str->kind = kind;
    str->mode = mode == filemode_WriteAppend ? filemode_Write : mode;
    return str;
}

void resizeGrid(window_record *win, glui32 height) {
    win->rows.resize(height, std::string(kWidth, ' '));
}

}  // namespace

void scriptedStart(const std::vector<std::string> &input) {
    for (stream_record *str : sStreams) delete str;
    for (window_record *win : sWindows) delete win;
    for (fileref_record *fref : sFilerefs) delete fref;
    sStreams.clear();
    sWindows.clear();
    sFilerefs.clear();
    sCurrent = nullptr;
    sExtraInputs = 0;
    gSession = ScriptedSession{};
    gSession.input = input;
    linked_vm_host.storeBuffer = scripted_store_buffer;
}

// Where the records keep their dispatch rocks.
dispatch_rock *window_dispatch_rock(winid_t win) { return &win->disprock; }
dispatch_rock *stream_dispatch_rock(strid_t str) { return &str->disprock; }
dispatch_rock *fileref_dispatch_rock(frefid_t fref) { return &fref->disprock; }
dispatch_rock *schannel_dispatch_rock(schanid_t chan) { return &chan->disprock; }

void glk_exit(void) {}
void glk_set_interrupt_handler(void (*)(void)) {}
void glk_tick(void) {}
glui32 glk_gestalt(glui32 sel, glui32) {
    switch (sel) {
    case gestalt_Version: return 0x00070500;
    case gestalt_CharInput: case gestalt_LineInput: return 1;
    case gestalt_CharOutput: return gestalt_CharOutput_ExactPrint;
    default: return 0;
    }
}
glui32 glk_gestalt_ext(glui32 sel, glui32 val, glui32 *, glui32) { return glk_gestalt(sel, val); }

winid_t glk_window_iterate(winid_t win, glui32 *rockptr) { return iterate(sWindows, win, rockptr); }
glui32 glk_window_get_rock(winid_t win) { return win ? win->rock : 0; }
winid_t glk_window_get_root(void) {
    for (window_record *win : sWindows)
        if (!win->parent) return win;
    return nullptr;
}
winid_t glk_window_open(winid_t split, glui32, glui32 size, glui32 wintype, glui32 rock) {
    if (wintype != wintype_TextBuffer && wintype != wintype_TextGrid) return nullptr;
    window_record *pair = nullptr;
    if (split) {
        pair = created(sWindows, object_class_Window, 0);
        pair->type = wintype_Pair;
        pair->parent = split->parent;
        split->parent = pair;
    }
    window_record *win = created(sWindows, object_class_Window, rock);
    win->type = wintype;
    win->parent = pair;
    if (wintype == wintype_TextGrid) resizeGrid(win, size);
    win->stream = openStream(StreamKind::Window, filemode_Write, 0);
    win->stream->win = win;
    return win;
}
void glk_window_close(winid_t win, stream_result_t *result) {
    if (result) *result = {win->stream->readCount, win->stream->writeCount};
    if (sCurrent == win->stream) sCurrent = nullptr;
    destroyed(sStreams, object_class_Stream, win->stream);
    destroyed(sWindows, object_class_Window, win);
}
void glk_window_get_size(winid_t win, glui32 *widthptr, glui32 *heightptr) {
    if (widthptr) *widthptr = kWidth;
    if (heightptr) *heightptr = win->type == wintype_TextGrid ? glui32(win->rows.size()) : kBufferHeight;
}
void glk_window_set_arrangement(winid_t win, glui32, glui32 size, winid_t) {
    for (window_record *child : sWindows)
        if (child->parent == win && child->type == wintype_TextGrid) resizeGrid(child, size);
}
void glk_window_get_arrangement(winid_t, glui32 *methodptr, glui32 *sizeptr, winid_t *keywinptr) {
    if (methodptr) *methodptr = 0;
    if (sizeptr) *sizeptr = 0;
    if (keywinptr) *keywinptr = nullptr;
}
glui32 glk_window_get_type(winid_t win) { return win->type; }
winid_t glk_window_get_parent(winid_t win) { return win->parent; }
void glk_window_clear(winid_t win) {
    if (win->type != wintype_TextGrid) return;
    std::fill(win->rows.begin(), win->rows.end(), std::string(kWidth, ' '));
    win->cursorX = win->cursorY = 0;
}
void glk_window_move_cursor(winid_t win, glui32 xpos, glui32 ypos) {
    win->cursorX = xpos;
    win->cursorY = ypos;
}
strid_t glk_window_get_stream(winid_t win) { return win->stream; }
void glk_window_set_echo_stream(winid_t win, strid_t str) { win->echo = str; }
strid_t glk_window_get_echo_stream(winid_t win) { return win->echo; }
void glk_set_window(winid_t win) { sCurrent = win ? win->stream : nullptr; }
winid_t glk_window_get_sibling(winid_t) { return nullptr; }

strid_t glk_stream_iterate(strid_t str, glui32 *rockptr) { return iterate(sStreams, str, rockptr); }
glui32 glk_stream_get_rock(strid_t str) { return str ? str->rock : 0; }
strid_t glk_stream_open_file(frefid_t fileref, glui32 fmode, glui32 rock) {
    if (!fileref) return nullptr;
    const bool exists = gSession.files.count(fileref->name) > 0;
    if (fmode == filemode_Read && !exists) return nullptr;
    if (fmode == filemode_Write || !exists) gSession.files[fileref->name].clear();
    stream_record *str = openStream(StreamKind::File, fmode, rock);
    str->fileName = fileref->name;
    if (fmode == filemode_WriteAppend) str->position = streamLength(str);
    return str;
}
strid_t glk_stream_open_memory(char *buf, glui32 buflen, glui32 fmode, glui32 rock) {
    stream_record *str = openStream(StreamKind::Memory, fmode, rock);
    str->memory = buf;
    str->memoryLength = buf ? buflen : 0;
    return str;
}
void glk_stream_close(strid_t str, stream_result_t *result) {
    if (!str || str->kind == StreamKind::Window) return;
    if (result) *result = {str->readCount, str->writeCount};
    if (sCurrent == str) sCurrent = nullptr;
    for (window_record *win : sWindows)
        if (win->echo == str) win->echo = nullptr;
    destroyed(sStreams, object_class_Stream, str);
}
void glk_stream_set_position(strid_t str, glsi32 pos, glui32 seekmode) {
    if (!str) return;
    glsi32 base = seekmode == seekmode_Current ? glsi32(str->position)
                  : seekmode == seekmode_End   ? glsi32(streamLength(str))
                                               : 0;
    str->position = glui32(std::clamp<glsi32>(base + pos, 0, glsi32(streamLength(str))));
}
glui32 glk_stream_get_position(strid_t str) { return str ? str->position : 0; }
void glk_stream_set_current(strid_t str) { sCurrent = str; }
strid_t glk_stream_get_current(void) { return sCurrent; }

frefid_t glk_fileref_create_temp(glui32, glui32 rock) {
    fileref_record *fref = created(sFilerefs, object_class_Fileref, rock);
    fref->name = "temporary";
    return fref;
}
frefid_t glk_fileref_create_by_name(glui32, char *name, glui32 rock) {
    fileref_record *fref = created(sFilerefs, object_class_Fileref, rock);
    fref->name = name;
    return fref;
}
frefid_t glk_fileref_create_by_prompt(glui32, glui32, glui32 rock) {
    const std::string name = nextInput();
    gSession.shown += "[file: " + name + "]\n";
    if (name.empty()) return nullptr;
    fileref_record *fref = created(sFilerefs, object_class_Fileref, rock);
    fref->name = name;
    return fref;
}
void glk_fileref_destroy(frefid_t fref) { destroyed(sFilerefs, object_class_Fileref, fref); }
frefid_t glk_fileref_iterate(frefid_t fref, glui32 *rockptr) { return iterate(sFilerefs, fref, rockptr); }
glui32 glk_fileref_get_rock(frefid_t fref) { return fref ? fref->rock : 0; }
void glk_fileref_delete_file(frefid_t fref) { gSession.files.erase(fref->name); }
glui32 glk_fileref_does_file_exist(frefid_t fref) { return gSession.files.count(fref->name) > 0; }
frefid_t glk_fileref_create_from_fileref(glui32, frefid_t from, glui32 rock) {
    fileref_record *fref = created(sFilerefs, object_class_Fileref, rock);
    fref->name = from->name;
    return fref;
}

void glk_put_char(unsigned char ch) { putOne(sCurrent, ch); }
void glk_put_char_stream(strid_t str, unsigned char ch) { putOne(str, ch); }
void glk_put_string(char *s) { glk_put_string_stream(sCurrent, s); }
void glk_put_string_stream(strid_t str, char *s) {
    for (; *s; s++) putOne(str, (unsigned char)*s);
}
void glk_put_buffer(char *buf, glui32 len) { glk_put_buffer_stream(sCurrent, buf, len); }
void glk_put_buffer_stream(strid_t str, char *buf, glui32 len) {
    for (glui32 k = 0; k < len; k++) putOne(str, (unsigned char)buf[k]);
}
bool scripted_store_buffer(strid_t str, const char *buf, glui32 len) {
    if (!str || !(str->mode & filemode_Write)) return false;
    for (glui32 k = 0; k < len; k++) putOne(str, (unsigned char)buf[k]);
    return true;
}
void glk_set_style(glui32 styl) { glk_set_style_stream(sCurrent, styl); }
void glk_set_style_stream(strid_t str, glui32 styl) {
    if (str && str->kind == StreamKind::Window && str->win->type == wintype_TextBuffer)
        gSession.bufferStyles.insert(styl);
}
glsi32 glk_get_char_stream(strid_t str) { return getOne(str); }
glui32 glk_get_line_stream(strid_t str, char *buf, glui32 len) {
    glui32 got = 0;
    while (got + 1 < len) {
        const int ch = getOne(str);
        if (ch < 0) break;
        buf[got++] = char(ch);
        if (ch == '\n') break;
    }
    if (len) buf[got] = '\0';
    return got;
}
glui32 glk_get_buffer_stream(strid_t str, char *buf, glui32 len) {
    glui32 got = 0;
    for (int ch; got < len && (ch = getOne(str)) >= 0;) buf[got++] = char(ch);
    return got;
}

unsigned char glk_char_to_lower(unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; }
unsigned char glk_char_to_upper(unsigned char ch) { return ch >= 'a' && ch <= 'z' ? ch - 32 : ch; }

void glk_stylehint_set(glui32, glui32, glui32, glsi32) {}
void glk_stylehint_clear(glui32, glui32, glui32) {}
glui32 glk_style_distinguish(winid_t, glui32, glui32) { return 0; }
glui32 glk_style_measure(winid_t, glui32, glui32, glui32 *) { return 0; }

// Line input takes the next command at once; the status row is kept first.
void glk_select(event_t *event) {
    *event = {evtype_None, nullptr, 0, 0};
    for (window_record *win : sWindows) {
        if (win->type == wintype_TextGrid && !win->rows.empty())
            gSession.statusAtInput.push_back(win->rows[0]);
    }
    for (window_record *win : sWindows) {
        if (win->lineBuffer) {
            const std::string line = nextInput();
            const glui32 len = std::min<glui32>(glui32(line.size()), win->lineMax);
            std::memcpy(win->lineBuffer, line.data(), len);
            for (char ch : line.substr(0, len) + "\n") putOne(win->stream, (unsigned char)ch);
            win->lineBuffer = nullptr;
            *event = {evtype_LineInput, win, len, 0};
            return;
        }
        if (win->charRequest) {
            const std::string line = nextInput();
            win->charRequest = false;
            *event = {evtype_CharInput, win, line.empty() ? keycode_Return : glui32((unsigned char)line[0]), 0};
            return;
        }
    }
    std::fprintf(stderr, "scripted Glk: the story waits with no input requested\n");
    std::_Exit(3);
}
void glk_select_poll(event_t *event) { *event = {evtype_None, nullptr, 0, 0}; }
void glk_request_line_event(winid_t win, char *buf, glui32 maxlen, glui32) {
    win->lineBuffer = buf;
    win->lineMax = maxlen;
}
void glk_cancel_line_event(winid_t win, event_t *event) {
    if (event) *event = {evtype_None, nullptr, 0, 0};
    if (win->lineBuffer && event) *event = {evtype_LineInput, win, 0, 0};
    win->lineBuffer = nullptr;
}
void glk_request_char_event(winid_t win) { win->charRequest = true; }
void glk_cancel_char_event(winid_t win) { win->charRequest = false; }
void glk_request_mouse_event(winid_t) {}
void glk_cancel_mouse_event(winid_t) {}
void glk_request_timer_events(glui32) {}

glui32 glk_image_get_info(glui32, glui32 *, glui32 *) { return 0; }
glui32 glk_image_draw(winid_t, glui32, glsi32, glsi32) { return 0; }
glui32 glk_image_draw_scaled(winid_t, glui32, glsi32, glsi32, glui32, glui32) { return 0; }
void glk_window_flow_break(winid_t) {}
void glk_window_erase_rect(winid_t, glsi32, glsi32, glui32, glui32) {}
void glk_window_fill_rect(winid_t, glui32, glsi32, glsi32, glui32, glui32) {}
void glk_window_set_background_color(winid_t, glui32) {}

schanid_t glk_schannel_iterate(schanid_t, glui32 *rockptr) {
    if (rockptr) *rockptr = 0;
    return nullptr;
}
glui32 glk_schannel_get_rock(schanid_t) { return 0; }
schanid_t glk_schannel_create(glui32) { return nullptr; }
void glk_schannel_destroy(schanid_t) {}
glui32 glk_schannel_play(schanid_t, glui32) { return 0; }
glui32 glk_schannel_play_ext(schanid_t, glui32, glui32, glui32) { return 0; }
void glk_schannel_stop(schanid_t) {}
void glk_schannel_set_volume(schanid_t, glui32) {}
void glk_sound_load_hint(glui32, glui32) {}

void glk_set_hyperlink(glui32) {}
void glk_set_hyperlink_stream(strid_t, glui32) {}
void glk_request_hyperlink_event(winid_t) {}
void glk_cancel_hyperlink_event(winid_t) {}
