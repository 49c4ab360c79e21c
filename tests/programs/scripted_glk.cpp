/*
 * An in-memory Glk library for tests: scriptedStart installs its function table through
 * dispatch_install, and a linked VM then plays a story against it. Each line or key the story asks
 * for comes from gSession.input in order, text written to buffer windows collects in
 * gSession.shown, files live as strings in gSession.files, and the first row of every grid is
 * recorded at each input. Windows, streams and filerefs are heap records kept in one list per
 * class and reported to the dispatch registry when created and destroyed. Once the script runs
 * out, nextInput alternates "quit" and "yes" for 20 more requests, then ends the process with
 * status 3; select does the same if the story waits with nothing requested.
 */
#include "tests/programs/scripted_glk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glk/dispatch/dispatch.h"
#include "tests/support/linked_vm_host.h"
#include "tests/support/null_glk.h"

// The session every call reads and writes; scriptedStart replaces it with a fresh one before each
// run.
ScriptedSession gSession;

// Shared base of every record: disprock is filled in by the dispatch registry, rock is the value
// the story passed in.
struct ScriptedObject {
    dispatch_rock disprock;
    glui32 rock = 0;
};

// A window; pair windows made by window_open have type wintype_Pair and no stream of their own.
struct window_record : ScriptedObject {
    glui32 type = 0;
    window_record *parent = nullptr;
    stream_record *stream = nullptr;
    stream_record *echo = nullptr;
    // Only grid windows have rows, each kWidth spaces wide, one per line of the grid's height.
    std::vector<std::string> rows;  // grid windows
    glui32 cursorX = 0, cursorY = 0;
    // Non-null while a line request is pending; it points into the story's buffer and select
    // clears it when it fills the buffer.
    char *lineBuffer = nullptr;  // pending line request
    glui32 lineMax = 0;
    bool charRequest = false;
};

enum class StreamKind { Window, File, Memory };

// A stream; win is set only for Window streams, fileName is the key into gSession.files, and
// memory points at the story's buffer.
struct stream_record : ScriptedObject {
    StreamKind kind = StreamKind::Window;
    window_record *win = nullptr;
    std::string fileName;
    char *memory = nullptr;
    glui32 memoryLength = 0;
    glui32 mode = 0;
    glui32 position = 0;
    // Counts of characters read and written, returned as the stream's result when it is closed.
    glui32 readCount = 0, writeCount = 0;
};

struct fileref_record : ScriptedObject {
    std::string name;
};

struct sound_channel_record : ScriptedObject {};

namespace {

// Every window reports 80 columns and buffer windows report 24 rows; grid writes wrap at 80.
constexpr glui32 kWidth = 80;
constexpr glui32 kBufferHeight = 24;
// How many inputs past the end of the script are answered before the run is ended.
constexpr size_t kExtraInputBound = 20;

std::vector<window_record *> sWindows;
std::vector<stream_record *> sStreams;
std::vector<fileref_record *> sFilerefs;
// The current output stream; closing that stream or its window resets it to null.
stream_record *sCurrent = nullptr;
size_t sExtraInputs = 0;

// Allocates a record, adds it to its list and registers it, letting the registry fill in the
// record's dispatch rock.
template <typename T>
T *created(std::vector<T *> &list, glui32 objclass, glui32 rock) {
    T *object = new T;
    object->rock = rock;
    list.push_back(object);
    registry_object_created(object, objclass, &object->disprock);
    return object;
}

// The registry hears of the object before it leaves the list and is freed; the object must be in
// the list.
template <typename T>
void destroyed(std::vector<T *> &list, glui32 objclass, T *object) {
    registry_object_destroyed(object, objclass, object->disprock);
    list.erase(std::find(list.begin(), list.end(), object));
    delete object;
}

// A null `from` starts at the front; otherwise returns the record after `from`. For a list [a, b],
// from = b reaches the end and gives null with rock 0.
template <typename T>
T *iterate(const std::vector<T *> &list, T *from, glui32 *rock) {
    auto at = from ? std::find(list.begin(), list.end(), from) + 1 : list.begin();
    T *next = at < list.end() ? *at : nullptr;
    if (rock) *rock = next ? next->rock : 0;
    return next;
}

// Past the script the extra count decides the answer: the first extra request gets "quit", the
// second "yes", and so on; the 21st ends the process.
std::string nextInput() {
    if (gSession.next < gSession.input.size()) return gSession.input[gSession.next++];
    if (++sExtraInputs > kExtraInputBound) {
        std::fprintf(stderr, "scripted Glk: the story kept asking for input\n");
        std::_Exit(3);
    }
    return sExtraInputs % 2 ? "quit" : "yes";
}

// A newline moves to column 0 of the next row; a character at column 80 or beyond wraps first.
// Characters below the last row are dropped.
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

// Streams opened without write mode ignore output. writeCount rises before the kind is checked, so
// characters dropped by a full memory buffer or a grid still count.
void putOne(stream_record *str, unsigned char ch) {
    if (!str || !(str->mode & filemode_Write)) return;
    str->writeCount++;
    switch (str->kind) {
    case StreamKind::Window:
        if (str->win->type == wintype_TextGrid) {
            putGrid(str->win, ch);
        } else {
            // Buffer window text goes to the session transcript and, when an echo stream is set,
            // to it as well.
            gSession.shown += char(ch);
            if (str->win->echo) putOne(str->win->echo, ch);
        }
        break;
    case StreamKind::File: {
        // Writing past the end grows the file string by one byte; writing inside it overwrites in
        // place.
        std::string &data = gSession.files[str->fileName];
        if (str->position >= data.size()) data.resize(str->position + 1);
        data[str->position++] = char(ch);
        break;
    }
    case StreamKind::Memory:
        // Characters past the end of the memory buffer are dropped.
        if (str->position < str->memoryLength) str->memory[str->position++] = char(ch);
        break;
    }
}

// Returns -1 for a stream without read mode, at the end of its data, and for any window stream.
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

// A window stream has length 0, which pins its seek position to 0.
glui32 streamLength(stream_record *str) {
    if (str->kind == StreamKind::File) return glui32(gSession.files[str->fileName].size());
    if (str->kind == StreamKind::Memory) return str->memoryLength;
    return 0;
}

// A WriteAppend mode is kept as plain Write; stream_open_file sets the append position itself.
stream_record *openStream(StreamKind kind, glui32 mode, glui32 rock) {
    stream_record *str = created(sStreams, object_class_Stream, rock);
    str->kind = kind;
    str->mode = mode == filemode_WriteAppend ? filemode_Write : mode;
    return str;
}

// Rows added on growth are blank; shrinking drops rows from the bottom and keeps the rest.
void resizeGrid(window_record *win, glui32 height) {
    win->rows.resize(height, std::string(kWidth, ' '));
}

// Where the records keep their dispatch rocks.
dispatch_rock *window_dispatch_rock(winid_t win) { return &win->disprock; }
// The dispatch layer finds each record's rock through these accessors.
dispatch_rock *stream_dispatch_rock(strid_t str) { return &str->disprock; }
dispatch_rock *fileref_dispatch_rock(frefid_t fref) { return &fref->disprock; }
dispatch_rock *schannel_dispatch_rock(schanid_t chan) { return &chan->disprock; }

// Reports the version, character and line input and exact character output; every other selector
// answers 0.
glui32 gestalt(glui32 sel, glui32) {
    switch (sel) {
    case gestalt_Version: return 0x00070500;
    case gestalt_CharInput: case gestalt_LineInput: return 1;
    case gestalt_CharOutput: return gestalt_CharOutput_ExactPrint;
    default: return 0;
    }
}
glui32 gestalt_ext(glui32 sel, glui32 val, glui32 *, glui32) { return gestalt(sel, val); }

winid_t window_iterate(winid_t win, glui32 *rockptr) { return iterate(sWindows, win, rockptr); }
glui32 window_get_rock(winid_t win) { return win ? win->rock : 0; }
// The first record in creation order with no parent.
winid_t window_get_root(void) {
    for (window_record *win : sWindows)
        if (!win->parent) return win;
    return nullptr;
}
// Only buffer and grid windows open; any other type returns null. A split inserts a new pair
// record (rock 0) between the split window and its old parent; the method is ignored and size
// becomes a grid's height.
winid_t window_open(winid_t split, glui32, glui32 size, glui32 wintype, glui32 rock) {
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
// Frees the window's stream along with it; its children and any pair above it are left as they
// are.
void window_close(winid_t win, stream_result_t *result) {
    if (result) *result = {win->stream->readCount, win->stream->writeCount};
    if (sCurrent == win->stream) sCurrent = nullptr;
    destroyed(sStreams, object_class_Stream, win->stream);
    destroyed(sWindows, object_class_Window, win);
}
void window_get_size(winid_t win, glui32 *widthptr, glui32 *heightptr) {
    if (widthptr) *widthptr = kWidth;
    if (heightptr) *heightptr = win->type == wintype_TextGrid ? glui32(win->rows.size()) : kBufferHeight;
}
// Resizes every grid child of the given pair to the new size; other arrangement arguments are
// ignored.
void window_set_arrangement(winid_t win, glui32, glui32 size, winid_t) {
    for (window_record *child : sWindows)
        if (child->parent == win && child->type == wintype_TextGrid) resizeGrid(child, size);
}
// Always answers zero method, zero size and no key window.
void window_get_arrangement(winid_t, glui32 *methodptr, glui32 *sizeptr, winid_t *keywinptr) {
    if (methodptr) *methodptr = 0;
    if (sizeptr) *sizeptr = 0;
    if (keywinptr) *keywinptr = nullptr;
}
glui32 window_get_type(winid_t win) { return win->type; }
winid_t window_get_parent(winid_t win) { return win->parent; }
// Clearing affects grids only: every row back to spaces and the cursor to the top left.
void window_clear(winid_t win) {
    if (win->type != wintype_TextGrid) return;
    std::fill(win->rows.begin(), win->rows.end(), std::string(kWidth, ' '));
    win->cursorX = win->cursorY = 0;
}
// The cursor is stored unchecked; putGrid wraps a column past 80 and drops rows past the grid.
void window_move_cursor(winid_t win, glui32 xpos, glui32 ypos) {
    win->cursorX = xpos;
    win->cursorY = ypos;
}
strid_t window_get_stream(winid_t win) { return win->stream; }
void window_set_echo_stream(winid_t win, strid_t str) { win->echo = str; }
strid_t window_get_echo_stream(winid_t win) { return win->echo; }
void set_window(winid_t win) { sCurrent = win ? win->stream : nullptr; }

strid_t stream_iterate(strid_t str, glui32 *rockptr) { return iterate(sStreams, str, rockptr); }
glui32 stream_get_rock(strid_t str) { return str ? str->rock : 0; }
// Read on a missing name gives null; Write always empties the file; any other mode creates an
// empty file when it is missing. WriteAppend starts at the end, so an existing "abc" opens at
// position 3.
strid_t stream_open_file(frefid_t fileref, glui32 fmode, glui32 rock) {
    if (!fileref) return nullptr;
    const bool exists = gSession.files.count(fileref->name) > 0;
    if (fmode == filemode_Read && !exists) return nullptr;
    if (fmode == filemode_Write || !exists) gSession.files[fileref->name].clear();
    stream_record *str = openStream(StreamKind::File, fmode, rock);
    str->fileName = fileref->name;
    if (fmode == filemode_WriteAppend) str->position = streamLength(str);
    return str;
}
// A null buffer gets length 0, so every write is dropped and every read gives -1.
strid_t stream_open_memory(char *buf, glui32 buflen, glui32 fmode, glui32 rock) {
    stream_record *str = openStream(StreamKind::Memory, fmode, rock);
    str->memory = buf;
    str->memoryLength = buf ? buflen : 0;
    return str;
}
// Window streams are not closed here, only with their window. Windows echoing to this stream lose
// their echo first.
void stream_close(strid_t str, stream_result_t *result) {
    if (!str || str->kind == StreamKind::Window) return;
    if (result) *result = {str->readCount, str->writeCount};
    if (sCurrent == str) sCurrent = nullptr;
    for (window_record *win : sWindows)
        if (win->echo == str) win->echo = nullptr;
    destroyed(sStreams, object_class_Stream, str);
}
// The target is clamped into [0, length]: length 10, current position 4 and offset -7 give -3,
// then 0.
void stream_set_position(strid_t str, glsi32 pos, glui32 seekmode) {
    if (!str) return;
    glsi32 base = seekmode == seekmode_Current ? glsi32(str->position)
                  : seekmode == seekmode_End   ? glsi32(streamLength(str))
                                               : 0;
    str->position = glui32(std::clamp<glsi32>(base + pos, 0, glsi32(streamLength(str))));
}
glui32 stream_get_position(strid_t str) { return str ? str->position : 0; }
void stream_set_current(strid_t str) { sCurrent = str; }
strid_t stream_get_current(void) { return sCurrent; }

// Every temporary fileref names the same file, "temporary".
frefid_t fileref_create_temp(glui32, glui32 rock) {
    fileref_record *fref = created(sFilerefs, object_class_Fileref, rock);
    fref->name = "temporary";
    return fref;
}
frefid_t fileref_create_by_name(glui32, char *name, glui32 rock) {
    fileref_record *fref = created(sFilerefs, object_class_Fileref, rock);
    fref->name = name;
    return fref;
}
// The next scripted input is the file name, noted in the transcript; an empty line gives null, as
// if the prompt were cancelled.
frefid_t fileref_create_by_prompt(glui32, glui32, glui32 rock) {
    const std::string name = nextInput();
    gSession.shown += "[file: " + name + "]\n";
    if (name.empty()) return nullptr;
    fileref_record *fref = created(sFilerefs, object_class_Fileref, rock);
    fref->name = name;
    return fref;
}
void fileref_destroy(frefid_t fref) { destroyed(sFilerefs, object_class_Fileref, fref); }
frefid_t fileref_iterate(frefid_t fref, glui32 *rockptr) { return iterate(sFilerefs, fref, rockptr); }
glui32 fileref_get_rock(frefid_t fref) { return fref ? fref->rock : 0; }
void fileref_delete_file(frefid_t fref) { gSession.files.erase(fref->name); }
glui32 fileref_does_file_exist(frefid_t fref) { return gSession.files.count(fref->name) > 0; }
frefid_t fileref_create_from_fileref(glui32, frefid_t from, glui32 rock) {
    fileref_record *fref = created(sFilerefs, object_class_Fileref, rock);
    fref->name = from->name;
    return fref;
}

void put_char(unsigned char ch) { putOne(sCurrent, ch); }
void put_char_stream(strid_t str, unsigned char ch) { putOne(str, ch); }
void put_string_stream(strid_t str, char *s) {
    for (; *s; s++) putOne(str, (unsigned char)*s);
}
void put_string(char *s) { put_string_stream(sCurrent, s); }
void put_buffer_stream(strid_t str, char *buf, glui32 len) {
    for (glui32 k = 0; k < len; k++) putOne(str, (unsigned char)buf[k]);
}
void put_buffer(char *buf, glui32 len) { put_buffer_stream(sCurrent, buf, len); }
// A saved game written whole, as the VM asks the library for it.
bool store_buffer(strid_t str, const char *buf, glui32 len) {
    if (!str || !(str->mode & filemode_Write)) return false;
    for (glui32 k = 0; k < len; k++) putOne(str, (unsigned char)buf[k]);
    return true;
}
// Records each style set on a buffer window's stream; styles on other streams are not kept.
void set_style_stream(strid_t str, glui32 styl) {
    if (str && str->kind == StreamKind::Window && str->win->type == wintype_TextBuffer)
        gSession.bufferStyles.insert(styl);
}
void set_style(glui32 styl) { set_style_stream(sCurrent, styl); }
glsi32 get_char_stream(strid_t str) { return getOne(str); }
// Reads at most len - 1 characters, stopping after a newline, and ends the buffer with a nul when
// len > 0. With len 4 and "abcdef" the buffer holds "abc" and 3 is returned.
glui32 get_line_stream(strid_t str, char *buf, glui32 len) {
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
glui32 get_buffer_stream(strid_t str, char *buf, glui32 len) {
    glui32 got = 0;
    for (int ch; got < len && (ch = getOne(str)) >= 0;) buf[got++] = char(ch);
    return got;
}

// ASCII letters only; every other byte is returned unchanged.
unsigned char char_to_lower(unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; }
unsigned char char_to_upper(unsigned char ch) { return ch >= 'a' && ch <= 'z' ? ch - 32 : ch; }

// Line input takes the next command at once; the status row is kept first.
void select(event_t *event) {
    *event = {evtype_None, nullptr, 0, 0};
    // Each grid's top row is recorded at every select, before any input is taken.
    for (window_record *win : sWindows) {
        if (win->type == wintype_TextGrid && !win->rows.empty())
            gSession.statusAtInput.push_back(win->rows[0]);
    }
    // The first window in creation order with either request is answered, one event per call.
    for (window_record *win : sWindows) {
        if (win->lineBuffer) {
            const std::string line = nextInput();
            // The line is cut to the request's length, so lineMax 5 turns "inventory" into
            // "inven"; that part and a newline are echoed into the window.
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
    // Waiting with no line or key request would never end, so the run stops with status 3.
    std::fprintf(stderr, "scripted Glk: the story waits with no input requested\n");
    std::_Exit(3);
}
// Polling never reports an event.
void select_poll(event_t *event) { *event = {evtype_None, nullptr, 0, 0}; }
void request_line_event(winid_t win, char *buf, glui32 maxlen, glui32) {
    win->lineBuffer = buf;
    win->lineMax = maxlen;
}
void cancel_line_event(winid_t win, event_t *event) {
    if (event) *event = {evtype_None, nullptr, 0, 0};
    // A pending request cancelled with an event pointer reports a line event of length 0.
    if (win->lineBuffer && event) *event = {evtype_LineInput, win, 0, 0};
    win->lineBuffer = nullptr;
}
void request_char_event(winid_t win) { win->charRequest = true; }
void cancel_char_event(winid_t win) { win->charRequest = false; }

// No sound channels; a story that asks for a rock reads zero.
schanid_t schannel_iterate(schanid_t, glui32 *rockptr) {
    if (rockptr) *rockptr = 0;
    return nullptr;
}

// The functions the scripted Glk plays; the rest do nothing and answer
// nothing (no pictures, sounds, hyperlinks, timers or style hints).
const glk_function_table &scriptedFunctions() {
    // Built once, starting from the null table so every function not set here does nothing.
    static const glk_function_table functions = [] {
        glk_function_table table = null_glk_table();
#define SCRIPTED(name) table.name = name;
        SCRIPTED(gestalt) SCRIPTED(gestalt_ext)
        SCRIPTED(window_iterate) SCRIPTED(window_get_rock) SCRIPTED(window_get_root)
        SCRIPTED(window_open) SCRIPTED(window_close) SCRIPTED(window_get_size)
        SCRIPTED(window_set_arrangement) SCRIPTED(window_get_arrangement)
        SCRIPTED(window_get_type) SCRIPTED(window_get_parent) SCRIPTED(window_clear)
        SCRIPTED(window_move_cursor) SCRIPTED(window_get_stream)
        SCRIPTED(window_set_echo_stream) SCRIPTED(window_get_echo_stream) SCRIPTED(set_window)
        SCRIPTED(stream_iterate) SCRIPTED(stream_get_rock) SCRIPTED(stream_open_file)
        SCRIPTED(stream_open_memory) SCRIPTED(stream_close) SCRIPTED(stream_set_position)
        SCRIPTED(stream_get_position) SCRIPTED(stream_set_current) SCRIPTED(stream_get_current)
        SCRIPTED(fileref_create_temp) SCRIPTED(fileref_create_by_name)
        SCRIPTED(fileref_create_by_prompt) SCRIPTED(fileref_destroy) SCRIPTED(fileref_iterate)
        SCRIPTED(fileref_get_rock) SCRIPTED(fileref_delete_file) SCRIPTED(fileref_does_file_exist)
        SCRIPTED(fileref_create_from_fileref)
        SCRIPTED(put_char) SCRIPTED(put_char_stream) SCRIPTED(put_string)
        SCRIPTED(put_string_stream) SCRIPTED(put_buffer) SCRIPTED(put_buffer_stream)
        SCRIPTED(set_style) SCRIPTED(set_style_stream)
        SCRIPTED(get_char_stream) SCRIPTED(get_line_stream) SCRIPTED(get_buffer_stream)
        SCRIPTED(char_to_lower) SCRIPTED(char_to_upper)
        SCRIPTED(select) SCRIPTED(select_poll) SCRIPTED(request_line_event)
        SCRIPTED(cancel_line_event) SCRIPTED(request_char_event) SCRIPTED(cancel_char_event)
        SCRIPTED(schannel_iterate)
#undef SCRIPTED
        return table;
    }();
    return functions;
}

}  // namespace

// Frees the records of any earlier run without telling the registry, then resets the lists,
// current stream, extra count and session before installing the table.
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
    static const dispatch_rock_places places = {window_dispatch_rock, stream_dispatch_rock,
                                                fileref_dispatch_rock, schannel_dispatch_rock};
    dispatch_install(&scriptedFunctions(), &places);
    // Saved games written by the VM go through store_buffer into the session's files.
    linked_vm_host.storeBuffer = store_buffer;
}
