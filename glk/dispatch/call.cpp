// The call switch: one case per Glk function id, reading the arguments from
// the slots in prototype order and writing results back into them.
#include "glk/dispatch/dispatch.h"

namespace {

// A cursor over the slots.  A reference's flag slot decides whether its
// value slots follow, so positions are found as the arguments are read.
struct SlotCursor {
    GlkArgument *slots;
    glui32 at = 0;

    glui32 uint() { return slots[at++].uint; }
    glsi32 sint() { return slots[at++].sint; }
    unsigned char character() { return static_cast<unsigned char>(slots[at++].uint & 0xFF); }
    char *string() { return slots[at++].charstr; }
    winid_t window() { return static_cast<winid_t>(slots[at++].opaque); }
    strid_t stream() { return static_cast<strid_t>(slots[at++].opaque); }
    frefid_t fileref() { return static_cast<frefid_t>(slots[at++].opaque); }
    schanid_t schannel() { return static_cast<schanid_t>(slots[at++].opaque); }
    bool present() { return slots[at++].uint != 0; }

    // A single-value output reference: the address of its value slot, or
    // null when the caller passed none.
    glui32 *outWord() { return present() ? &slots[at++].uint : nullptr; }

    // An array reference: pointer and element count, or null and 0.
    template <typename T>
    void array(T *&pointer, glui32 &count) {
        pointer = nullptr;
        count = 0;
        if (!present()) return;
        pointer = static_cast<T *>(slots[at++].array);
        count = slots[at++].uint;
    }

    // The result: a flag slot, then the value slot.
    void result(glui32 value) { slots[at + 1].uint = value; }
    void result(void *object) { slots[at + 1].opaque = object; }
    void characterResult(unsigned char ch) {
        GlkArgument &slot = slots[at + 1];
        slot.uint = (slot.uint & ~glui32(0xFF)) | ch;
    }
};

// Structure outputs: a local record is passed and copied into the member
// slots afterwards.
struct EventOut {
    event_t event{};
    bool wanted;
    explicit EventOut(SlotCursor &c) : wanted(c.present()) {}
    event_t *pointer() { return wanted ? &event : nullptr; }
    void store(SlotCursor &c) {
        if (!wanted) return;
        c.slots[c.at++].uint = event.type;
        c.slots[c.at++].opaque = event.win;
        c.slots[c.at++].uint = event.val1;
        c.slots[c.at++].uint = event.val2;
    }
};

struct StreamResultOut {
    stream_result_t counts{};
    bool wanted;
    explicit StreamResultOut(SlotCursor &c) : wanted(c.present()) {}
    stream_result_t *pointer() { return wanted ? &counts : nullptr; }
    void store(SlotCursor &c) {
        if (!wanted) return;
        c.slots[c.at++].uint = counts.readcount;
        c.slots[c.at++].uint = counts.writecount;
    }
};

void callIterate(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0x20: {
        winid_t win = c.window();
        glui32 *rock = c.outWord();
        c.result(glk_window_iterate(win, rock));
        break;
    }
    case 0x40: {
        strid_t str = c.stream();
        glui32 *rock = c.outWord();
        c.result(glk_stream_iterate(str, rock));
        break;
    }
    case 0x64: {
        frefid_t fref = c.fileref();
        glui32 *rock = c.outWord();
        c.result(glk_fileref_iterate(fref, rock));
        break;
    }
    case 0xF0: {
        schanid_t chan = c.schannel();
        glui32 *rock = c.outWord();
        c.result(glk_schannel_iterate(chan, rock));
        break;
    }
    }
}

void callWindow(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0x21: { winid_t w = c.window(); c.result(glk_window_get_rock(w)); break; }
    case 0x22: c.result(glk_window_get_root()); break;
    case 0x23: {
        winid_t split = c.window();
        glui32 method = c.uint(), size = c.uint(), type = c.uint(), rock = c.uint();
        c.result(glk_window_open(split, method, size, type, rock));
        break;
    }
    case 0x24: {
        winid_t w = c.window();
        StreamResultOut out(c);
        glk_window_close(w, out.pointer());
        out.store(c);
        break;
    }
    case 0x25: {
        winid_t w = c.window();
        glui32 *width = c.outWord();
        glui32 *height = c.outWord();
        glk_window_get_size(w, width, height);
        break;
    }
    case 0x26: {
        winid_t w = c.window();
        glui32 method = c.uint(), size = c.uint();
        winid_t key = c.window();
        glk_window_set_arrangement(w, method, size, key);
        break;
    }
    case 0x27: {
        winid_t w = c.window();
        glui32 *method = c.outWord();
        glui32 *size = c.outWord();
        GlkArgument *keySlot = c.present() ? &c.slots[c.at++] : nullptr;
        winid_t key = nullptr;
        glk_window_get_arrangement(w, method, size, keySlot ? &key : nullptr);
        if (keySlot) keySlot->opaque = key;
        break;
    }
    case 0x28: { winid_t w = c.window(); c.result(glk_window_get_type(w)); break; }
    case 0x29: { winid_t w = c.window(); c.result(glk_window_get_parent(w)); break; }
    case 0x2A: glk_window_clear(c.window()); break;
    case 0x2B: {
        winid_t w = c.window();
        glui32 x = c.uint(), y = c.uint();
        glk_window_move_cursor(w, x, y);
        break;
    }
    case 0x2C: { winid_t w = c.window(); c.result(glk_window_get_stream(w)); break; }
    case 0x2D: {
        winid_t w = c.window();
        strid_t s = c.stream();
        glk_window_set_echo_stream(w, s);
        break;
    }
    case 0x2E: { winid_t w = c.window(); c.result(glk_window_get_echo_stream(w)); break; }
    case 0x2F: glk_set_window(c.window()); break;
    case 0x30: { winid_t w = c.window(); c.result(glk_window_get_sibling(w)); break; }
    }
}

void callStream(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0x41: { strid_t s = c.stream(); c.result(glk_stream_get_rock(s)); break; }
    case 0x42: {
        frefid_t f = c.fileref();
        glui32 mode = c.uint(), rock = c.uint();
        c.result(glk_stream_open_file(f, mode, rock));
        break;
    }
    case 0x43: {
        char *buf;
        glui32 len;
        c.array(buf, len);
        glui32 mode = c.uint(), rock = c.uint();
        c.result(glk_stream_open_memory(buf, len, mode, rock));
        break;
    }
    case 0x44: {
        strid_t s = c.stream();
        StreamResultOut out(c);
        glk_stream_close(s, out.pointer());
        out.store(c);
        break;
    }
    case 0x45: {
        strid_t s = c.stream();
        glsi32 pos = c.sint();
        glui32 mode = c.uint();
        glk_stream_set_position(s, pos, mode);
        break;
    }
    case 0x46: { strid_t s = c.stream(); c.result(glk_stream_get_position(s)); break; }
    case 0x47: glk_stream_set_current(c.stream()); break;
    case 0x48: c.result(glk_stream_get_current()); break;
    }
}

void callFileref(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0x60: {
        glui32 usage = c.uint(), rock = c.uint();
        c.result(glk_fileref_create_temp(usage, rock));
        break;
    }
    case 0x61: {
        glui32 usage = c.uint();
        char *name = c.string();
        glui32 rock = c.uint();
        c.result(glk_fileref_create_by_name(usage, name, rock));
        break;
    }
    case 0x62: {
        glui32 usage = c.uint(), mode = c.uint(), rock = c.uint();
        c.result(glk_fileref_create_by_prompt(usage, mode, rock));
        break;
    }
    case 0x63: glk_fileref_destroy(c.fileref()); break;
    case 0x65: { frefid_t f = c.fileref(); c.result(glk_fileref_get_rock(f)); break; }
    case 0x66: glk_fileref_delete_file(c.fileref()); break;
    case 0x67: { frefid_t f = c.fileref(); c.result(glk_fileref_does_file_exist(f)); break; }
    case 0x68: {
        glui32 usage = c.uint();
        frefid_t f = c.fileref();
        glui32 rock = c.uint();
        c.result(glk_fileref_create_from_fileref(usage, f, rock));
        break;
    }
    }
}

void callCharacterIo(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0x80: glk_put_char(c.character()); break;
    case 0x81: {
        strid_t s = c.stream();
        unsigned char ch = c.character();
        glk_put_char_stream(s, ch);
        break;
    }
    case 0x82: glk_put_string(c.string()); break;
    case 0x83: {
        strid_t s = c.stream();
        char *text = c.string();
        glk_put_string_stream(s, text);
        break;
    }
    case 0x84: {
        char *buf;
        glui32 len;
        c.array(buf, len);
        glk_put_buffer(buf, len);
        break;
    }
    case 0x85: {
        strid_t s = c.stream();
        char *buf;
        glui32 len;
        c.array(buf, len);
        glk_put_buffer_stream(s, buf, len);
        break;
    }
    case 0x86: glk_set_style(c.uint()); break;
    case 0x87: {
        strid_t s = c.stream();
        glui32 style = c.uint();
        glk_set_style_stream(s, style);
        break;
    }
    case 0x90: {
        strid_t s = c.stream();
        c.result(glui32(glk_get_char_stream(s)));
        break;
    }
    case 0x91:
    case 0x92: {
        strid_t s = c.stream();
        char *buf;
        glui32 len;
        c.array(buf, len);
        c.result(id == 0x91 ? glk_get_line_stream(s, buf, len) : glk_get_buffer_stream(s, buf, len));
        break;
    }
    case 0xA0: { unsigned char ch = c.character(); c.characterResult(glk_char_to_lower(ch)); break; }
    case 0xA1: { unsigned char ch = c.character(); c.characterResult(glk_char_to_upper(ch)); break; }
    }
}

void callStyle(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0xB0: {
        glui32 type = c.uint(), style = c.uint(), hint = c.uint();
        glsi32 value = c.sint();
        glk_stylehint_set(type, style, hint, value);
        break;
    }
    case 0xB1: {
        glui32 type = c.uint(), style = c.uint(), hint = c.uint();
        glk_stylehint_clear(type, style, hint);
        break;
    }
    case 0xB2: {
        winid_t w = c.window();
        glui32 style1 = c.uint(), style2 = c.uint();
        c.result(glk_style_distinguish(w, style1, style2));
        break;
    }
    case 0xB3: {
        winid_t w = c.window();
        glui32 style = c.uint(), hint = c.uint();
        glui32 *value = c.outWord();
        c.result(glk_style_measure(w, style, hint, value));
        break;
    }
    }
}

void callEvent(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0xC0:
    case 0xC1: {
        EventOut out(c);
        if (id == 0xC0)
            glk_select(out.pointer());
        else
            glk_select_poll(out.pointer());
        out.store(c);
        break;
    }
    case 0xD0: {
        winid_t w = c.window();
        char *buf;
        glui32 len;
        c.array(buf, len);
        glui32 initial = c.uint();
        glk_request_line_event(w, buf, len, initial);
        break;
    }
    case 0xD1: {
        winid_t w = c.window();
        EventOut out(c);
        glk_cancel_line_event(w, out.pointer());
        out.store(c);
        break;
    }
    case 0xD2: glk_request_char_event(c.window()); break;
    case 0xD3: glk_cancel_char_event(c.window()); break;
    case 0xD4: glk_request_mouse_event(c.window()); break;
    case 0xD5: glk_cancel_mouse_event(c.window()); break;
    case 0xD6: glk_request_timer_events(c.uint()); break;
    }
}

void callGraphics(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0xE0: {
        glui32 image = c.uint();
        glui32 *width = c.outWord();
        glui32 *height = c.outWord();
        c.result(glk_image_get_info(image, width, height));
        break;
    }
    case 0xE1: {
        winid_t w = c.window();
        glui32 image = c.uint();
        glsi32 v1 = c.sint(), v2 = c.sint();
        c.result(glk_image_draw(w, image, v1, v2));
        break;
    }
    case 0xE2: {
        winid_t w = c.window();
        glui32 image = c.uint();
        glsi32 v1 = c.sint(), v2 = c.sint();
        glui32 width = c.uint(), height = c.uint();
        c.result(glk_image_draw_scaled(w, image, v1, v2, width, height));
        break;
    }
    case 0xE8: glk_window_flow_break(c.window()); break;
    case 0xE9: {
        winid_t w = c.window();
        glsi32 left = c.sint(), top = c.sint();
        glui32 width = c.uint(), height = c.uint();
        glk_window_erase_rect(w, left, top, width, height);
        break;
    }
    case 0xEA: {
        winid_t w = c.window();
        glui32 color = c.uint();
        glsi32 left = c.sint(), top = c.sint();
        glui32 width = c.uint(), height = c.uint();
        glk_window_fill_rect(w, color, left, top, width, height);
        break;
    }
    case 0xEB: {
        winid_t w = c.window();
        glui32 color = c.uint();
        glk_window_set_background_color(w, color);
        break;
    }
    }
}

void callSound(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0xF1: { schanid_t ch = c.schannel(); c.result(glk_schannel_get_rock(ch)); break; }
    case 0xF2: { glui32 rock = c.uint(); c.result(glk_schannel_create(rock)); break; }
    case 0xF3: glk_schannel_destroy(c.schannel()); break;
    case 0xF8: {
        schanid_t ch = c.schannel();
        glui32 sound = c.uint();
        c.result(glk_schannel_play(ch, sound));
        break;
    }
    case 0xF9: {
        schanid_t ch = c.schannel();
        glui32 sound = c.uint(), repeats = c.uint(), notify = c.uint();
        c.result(glk_schannel_play_ext(ch, sound, repeats, notify));
        break;
    }
    case 0xFA: glk_schannel_stop(c.schannel()); break;
    case 0xFB: {
        schanid_t ch = c.schannel();
        glui32 volume = c.uint();
        glk_schannel_set_volume(ch, volume);
        break;
    }
    case 0xFC: {
        glui32 sound = c.uint(), flag = c.uint();
        glk_sound_load_hint(sound, flag);
        break;
    }
    }
}

void callHyperlink(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0x100: glk_set_hyperlink(c.uint()); break;
    case 0x101: {
        strid_t s = c.stream();
        glui32 link = c.uint();
        glk_set_hyperlink_stream(s, link);
        break;
    }
    case 0x102: glk_request_hyperlink_event(c.window()); break;
    case 0x103: glk_cancel_hyperlink_event(c.window()); break;
    }
}

void callGeneral(glui32 id, SlotCursor &c) {
    switch (id) {
    case 0x01: glk_exit(); break;
    case 0x02: break;  // an interrupt handler cannot be set by number
    case 0x03: glk_tick(); break;
    case 0x04: {
        glui32 sel = c.uint(), val = c.uint();
        c.result(glk_gestalt(sel, val));
        break;
    }
    case 0x05: {
        glui32 sel = c.uint(), val = c.uint();
        glui32 *arr;
        glui32 len;
        c.array(arr, len);
        c.result(glk_gestalt_ext(sel, val, arr, len));
        break;
    }
    }
}

}  // namespace

void dispatch_call(glui32 id, glui32 /*count*/, GlkArgument *slots) {
    SlotCursor c{slots};
    if (id == 0x20 || id == 0x40 || id == 0x64 || id == 0xF0)
        callIterate(id, c);
    else if (id < 0x20)
        callGeneral(id, c);
    else if (id < 0x40)
        callWindow(id, c);
    else if (id < 0x60)
        callStream(id, c);
    else if (id < 0x80)
        callFileref(id, c);
    else if (id < 0xB0)
        callCharacterIo(id, c);
    else if (id < 0xC0)
        callStyle(id, c);
    else if (id < 0xE0)
        callEvent(id, c);
    else if (id < 0xF0)
        callGraphics(id, c);
    else if (id < 0x100)
        callSound(id, c);
    else
        callHyperlink(id, c);
}
