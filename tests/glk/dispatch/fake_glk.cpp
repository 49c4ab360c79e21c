#include "fake_glk.h"

#include <cstdio>
#include <tuple>
#include <type_traits>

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

namespace {

// Every Glk function by id, with its name and prototype, as the fake logs it.
struct FakeEntry {
    glui32 id;
    const char *name;
    const char *prototype;
};
constexpr FakeEntry kEntries[] = {
#define GLK_FUNCTION(id, name, prototype) {id, #name, prototype},
#include "glk/glk_functions.def"
};

constexpr const FakeEntry &entryOf(glui32 id) {
    for (const FakeEntry &entry : kEntries)
        if (entry.id == id) return entry;
    return kEntries[0];
}

// A char pointer is a string where the prototype has one ('S'), and a
// buffer otherwise.
constexpr bool takesStrings(const char *prototype) {
    for (const char *p = prototype; p && *p; p++)
        if (*p == 'S') return true;
    return false;
}

template <typename T>
constexpr bool isObject =
    std::is_pointer_v<T> && std::is_base_of_v<FakeObject, std::remove_pointer_t<T>>;

template <typename Record>
constexpr glui32 classOf() {
    if constexpr (std::is_same_v<Record, window_record>) return object_class_Window;
    else if constexpr (std::is_same_v<Record, stream_record>) return object_class_Stream;
    else if constexpr (std::is_same_v<Record, fileref_record>) return object_class_Fileref;
    else return object_class_Schannel;
}

// One argument as the fake logs it: numbers, characters, strings and objects
// by value, buffers by address, and every other pointer (one the function
// writes through) as present or null.  The interrupt handler is not logged.
template <typename T>
void logArgument(FakeCall &call, T value, bool strings) {
    if constexpr (std::is_same_v<T, glui32>) call.args.push_back(fakeText(value));
    else if constexpr (std::is_same_v<T, glsi32>) call.args.push_back(fakeSignedText(value));
    else if constexpr (std::is_same_v<T, unsigned char>) call.args.push_back(fakeCharText(value));
    else if constexpr (std::is_same_v<T, char *>)
        call.args.push_back(strings ? fakeStringText(value) : fakePointerText(value));
    else if constexpr (isObject<T>) call.args.push_back(fakeObjectText(value));
    else if constexpr (!std::is_function_v<std::remove_pointer_t<T>>)
        call.args.push_back(outText(value));
}

// What the function writes through a pointer argument: a numbered value, the
// newest window, a numbered event or numbered counts; logged in order.
template <typename T>
void writeArgument(FakeCall &call, T pointer) {
    if constexpr (std::is_same_v<T, glui32 *>) {
        writeOut(call, pointer);
    } else if constexpr (std::is_same_v<T, winid_t *>) {
        if (!pointer) return;
        *pointer = newest<window_record>(object_class_Window);
        call.outputs.push_back(reinterpret_cast<uintptr_t>(*pointer));
    } else if constexpr (std::is_same_v<T, event_t *>) {
        fillEvent(call, pointer);
    } else if constexpr (std::is_same_v<T, stream_result_t *>) {
        fillCounts(call, pointer);
    }
}

// An object function over an object of its own class and a rock pointer is
// the class's iterate function: it answers the object after `from` (the
// newest when `from` is null) and writes that object's rock.
template <typename R, typename... A>
constexpr bool walksList = isObject<R> && std::is_same_v<std::tuple<A...>, std::tuple<R, glui32 *>>;

template <typename Record>
Record *walk(FakeCall &call, Record *from, glui32 *rock) {
    Record *next = static_cast<Record *>(from ? from->next : sLists[classOf<Record>()]);
    if (rock) {
        *rock = next ? next->rock : 0;
        call.outputs.push_back(*rock);
    }
    call.result = reinterpret_cast<uintptr_t>(next);
    return next;
}

// The recording body of function `Id`: logs the call, writes its outputs and
// answers a numbered result or the newest object of the result's class.
template <glui32 Id, typename R, typename... A>
R recorded(A... args) {
    constexpr const FakeEntry &entry = entryOf(Id);
    FakeCall &call = record(entry.name, {});
    (logArgument(call, args, takesStrings(entry.prototype)), ...);
    if constexpr (walksList<R, A...>) {
        return walk(call, args...);
    } else {
        (writeArgument(call, args), ...);
        if constexpr (isObject<R>) {
            using Record = std::remove_pointer_t<R>;
            return objectResult<Record>(call, classOf<Record>());
        } else if constexpr (!std::is_void_v<R>) {
            return R(numberResult(call));
        }
    }
}

// The instance of `recorded` for function `Id`, with the signature of
// `function` (whose value is never read).
template <glui32 Id, typename R, typename... A>
constexpr auto recorderOf(R (*)(A...)) {
    return recorded<Id, R, A...>;
}

// The functions whose answers the tests read as more than numbers.
glui32 gestaltExt(glui32 sel, glui32 val, glui32 *arr, glui32 arrlen) {
    FakeCall &call = record(
        "gestalt_ext", {fakeText(sel), fakeText(val), fakeWordsText(arr, arrlen), fakeText(arrlen)});
    // Each word comes back raised by 0x100 + its index, so both directions show.
    for (glui32 k = 0; arr && k < arrlen; k++) {
        arr[k] += 0x100 + k;
        call.outputs.push_back(arr[k]);
    }
    return numberResult(call);
}
unsigned char charToLower(unsigned char ch) {
    FakeCall &call = record("char_to_lower", {fakeCharText(ch)});
    call.result = latinLower(ch);
    return latinLower(ch);
}
unsigned char charToUpper(unsigned char ch) {
    FakeCall &call = record("char_to_upper", {fakeCharText(ch)});
    call.result = latinUpper(ch);
    return latinUpper(ch);
}

const glk_function_table &recordingTable() {
    static const glk_function_table functions = [] {
        glk_function_table table{};
#define GLK_FUNCTION(id, name, prototype) table.name = recorderOf<id>(decltype(&glk_##name){});
#include "glk/glk_functions.def"
        table.gestalt_ext = gestaltExt;
        table.char_to_lower = charToLower;
        table.char_to_upper = charToUpper;
        return table;
    }();
    return functions;
}

}  // namespace

void fakeInstall() {
    static const dispatch_rock_places places = {window_dispatch_rock, stream_dispatch_rock,
                                                fileref_dispatch_rock, schannel_dispatch_rock};
    dispatch_install(&recordingTable(), &places);
}

[[maybe_unused]] static const bool sInstalledAtStart = (fakeInstall(), true);
