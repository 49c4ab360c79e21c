// The call switch: one case per Glk function id, each made from the
// function's own parameter types.  The arguments are read from the slots in
// prototype order, the installed function is called, and its results are
// written back into the slots.
#include <tuple>
#include <type_traits>

#include "glk/dispatch/dispatch.h"
#include "glk/dispatch/installed.h"

namespace {

// A cursor over the slots.  A reference's flag slot decides whether its
// value slots follow, so positions are found as the arguments are read.
struct SlotCursor {
    GlkArgument *slots;
    glui32 at = 0;
    // An array's element count, read with its pointer and handed to the
    // parameter that follows the pointer.
    bool lengthWaiting = false;
    glui32 waitingLength = 0;

    GlkArgument &take() { return slots[at++]; }
    bool present() { return take().uint != 0; }
};

// Structure outputs: the function fills a local record, which is copied
// into the member slots after the call.
struct EventOut {
    event_t event{};
    bool wanted;
};

struct StreamResultOut {
    stream_result_t counts{};
    bool wanted;
};

// A window written through a reference (the key window of an arrangement).
struct WindowOut {
    winid_t window = nullptr;
    GlkArgument *slot;
};

template <typename T>
struct tag {};

// How each parameter type is read.  `Array` says whether the function's
// prototype has an array; its pointer parameter then takes a pointer slot
// and a count slot, and the count is the parameter after it.  Every other
// pointer is an output reference: null, or its value slot itself.
template <bool Array>
glui32 readArgument(SlotCursor &c, tag<glui32>) {
    if (c.lengthWaiting) {
        c.lengthWaiting = false;
        return c.waitingLength;
    }
    return c.take().uint;
}

template <bool Array>
glsi32 readArgument(SlotCursor &c, tag<glsi32>) { return c.take().sint; }

template <bool Array>
unsigned char readArgument(SlotCursor &c, tag<unsigned char>) {
    return static_cast<unsigned char>(c.take().uint & 0xFF);
}

template <bool Array, typename Object>
Object *readArgument(SlotCursor &c, tag<Object *>) { return static_cast<Object *>(c.take().opaque); }

template <bool Array, typename Element>
Element *readArray(SlotCursor &c) {
    c.lengthWaiting = true;
    c.waitingLength = 0;
    if (!c.present()) return nullptr;
    Element *pointer = static_cast<Element *>(c.take().array);
    c.waitingLength = c.take().uint;
    return pointer;
}

template <bool Array>
char *readArgument(SlotCursor &c, tag<char *>) {
    if constexpr (Array) return readArray<Array, char>(c);
    return c.take().charstr;
}

template <bool Array>
glui32 *readArgument(SlotCursor &c, tag<glui32 *>) {
    if constexpr (Array) return readArray<Array, glui32>(c);
    return c.present() ? &c.take().uint : nullptr;
}

template <bool Array>
EventOut readArgument(SlotCursor &c, tag<event_t *>) { return EventOut{{}, c.present()}; }

template <bool Array>
StreamResultOut readArgument(SlotCursor &c, tag<stream_result_t *>) {
    return StreamResultOut{{}, c.present()};
}

template <bool Array>
WindowOut readArgument(SlotCursor &c, tag<winid_t *>) {
    return WindowOut{nullptr, c.present() ? &c.take() : nullptr};
}

// What the function receives for each read argument.
template <typename T>
T &pass(T &value) { return value; }
event_t *pass(EventOut &out) { return out.wanted ? &out.event : nullptr; }
stream_result_t *pass(StreamResultOut &out) { return out.wanted ? &out.counts : nullptr; }
winid_t *pass(WindowOut &out) { return out.slot ? &out.window : nullptr; }

// After the call: structures into the slots that follow their flag.
template <typename T>
void store(SlotCursor &, T &) {}
void store(SlotCursor &c, EventOut &out) {
    if (!out.wanted) return;
    c.take().uint = out.event.type;
    c.take().opaque = out.event.win;
    c.take().uint = out.event.val1;
    c.take().uint = out.event.val2;
}
void store(SlotCursor &c, StreamResultOut &out) {
    if (!out.wanted) return;
    c.take().uint = out.counts.readcount;
    c.take().uint = out.counts.writecount;
}
void store(SlotCursor &, WindowOut &out) {
    if (out.slot) out.slot->opaque = out.window;
}

// The result: a flag slot, then the value slot.
void result(SlotCursor &c, glui32 value) { c.slots[c.at + 1].uint = value; }
void result(SlotCursor &c, glsi32 value) { c.slots[c.at + 1].uint = glui32(value); }
void result(SlotCursor &c, void *object) { c.slots[c.at + 1].opaque = object; }
void result(SlotCursor &c, unsigned char ch) {
    GlkArgument &slot = c.slots[c.at + 1];
    slot.uint = (slot.uint & ~glui32(0xFF)) | ch;
}

template <bool Array, typename Result, typename... Params>
void callWithSlots(SlotCursor &c, Result (*function)(Params...)) {
    // Braces read the arguments left to right, in slot order.
    std::tuple arguments{readArgument<Array>(c, tag<Params>{})...};
    if constexpr (std::is_void_v<Result>) {
        std::apply([&](auto &...a) { function(pass(a)...); }, arguments);
        std::apply([&](auto &...a) { (store(c, a), ...); }, arguments);
    } else {
        Result value = std::apply([&](auto &...a) { return function(pass(a)...); }, arguments);
        std::apply([&](auto &...a) { (store(c, a), ...); }, arguments);
        result(c, value);
    }
}

constexpr bool hasArray(const char *prototype) {
    for (const char *p = prototype; p && *p; ++p)
        if (*p == '#') return true;
    return false;
}

}  // namespace

void dispatch_call(glui32 id, glui32 /*count*/, GlkArgument *slots) {
    const glk_function_table &glk = *installed_glk_functions;
    SlotCursor c{slots};
    switch (id) {
#define GLK_FUNCTION(id, name, prototype) \
    case id: callWithSlots<hasArray(prototype)>(c, glk.name); break;
#define GLK_FUNCTION_UNCALLABLE(id, name)  // an interrupt handler cannot be set by number
#include "glk/glk_functions.def"
    default: break;
    }
}
