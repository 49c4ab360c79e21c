// Hyperlinks: link values on streams with the marker that announces a link
// in a window, captions collected from a window's output, and the window's
// hyperlink request.
#include "glk/windows/hyperlinks.h"

#include <cstdio>
#include <cstdlib>

#include "glk/core/links.h"
#include "glk/core/message.h"
#include "glk/core/settings.h"
#include "glk/core/stream_record.h"
#include "glk/windows/kinds.h"
#include "glk/windows/services.h"

namespace {

constexpr glui32 kHyperlinkStyle = 11;

bool takes_links(const window_record *win) {
    return win->type == wintype_TextBuffer || win->type == wintype_TextGrid;
}

// A marker is printed only on a window stream whose window is a text grid with the gl setting on,
// or a text buffer with the bl setting on.
bool marker_shown(const stream_record *str) {
    if (str->kind != stream_kind_window || !str->window) return false;
    switch (str->window->type) {
    case wintype_TextGrid: return library_settings.gl != 0;
    case wintype_TextBuffer: return library_settings.bl != 0;
    default: return false;
    }
}

// "[value]" in the Hyperlink style; the window's style afterwards is the
// one from before.
void print_marker(stream_record *str, glui32 value) {
    char marker[16];
    // The value prints as signed, so 0xFFFFFFFF shows as "[-1]". The longest marker,
    // "[-2147483648]", needs 14 bytes with its NUL, which fits in the 16 here.
    int n = std::snprintf(marker, sizeof marker, "[%ld]", long(glsi32(value)));
    glui32 style = str->window->style;
    stream_set_style(str, kHyperlinkStyle);
    stream_put_buffer(str, marker, glui32(n));
    stream_set_style(str, style);
    str->window->style = style;  // direct colours (style -1) too
}

}  // namespace

// The stream's spans form a list from its newest span back through older ones. Setting the newest
// span's value again changes nothing. Any other value closes that span, and 0 stops there.
// Otherwise the marker is printed and then a new open span becomes the newest. For example,
// setting 5, then 5, then 0 leaves one closed span valued 5.
void glk_set_hyperlink_stream(strid_t str, glui32 linkval) {
    if (!str) return;
    link_span *newest = str->link_spans;
    if (newest && newest->value == linkval) return;
    if (newest) newest->closed = 1;
    if (linkval == 0) return;
    if (marker_shown(str)) print_marker(str, linkval);
    auto *span = static_cast<link_span *>(std::calloc(1, sizeof(link_span)));
    if (!span) return;
    span->value = linkval;
    span->older = newest;
    if (newest) newest->newer = span;
    str->link_spans = span;
}

void glk_set_hyperlink(glui32 linkval) {
    if (current_stream) glk_set_hyperlink_stream(current_stream, linkval);
}

void link_caption_add_char(stream_record *str, unsigned char ch) {
    link_span *span = str ? str->link_spans : nullptr;
    // Only the newest span collects characters, and only while it is open, up to kCaptionLimit of
    // them; the caption is NUL-terminated again after each one.
    if (!span || span->closed || span->caption_length >= kCaptionLimit) return;
    span->caption[span->caption_length++] = char(ch);
    span->caption[span->caption_length] = '\0';
}

void glk_request_hyperlink_event(winid_t win) {
    if (!win) {
        library_error("request_hyperlink_event: invalid ref");
        return;
    }
    // A second request on a window that already has one is reported and leaves the first in place.
    if (win->link_request) {
        library_error("request_hyperlink_event: window already has link request");
        return;
    }
    if (!takes_links(win)) {
        library_error("request_link_event: window does not support link input");
        return;
    }
    win->link_request = 1;
}

void glk_cancel_hyperlink_event(winid_t win) {
    if (!win) {
        library_error("cancel_link_event: invalid ref");
        return;
    }
    // On a window that takes no links, the cancel does nothing and reports nothing.
    if (takes_links(win)) win->link_request = 0;
}

// The link value becomes the event's first value.
void hyperlink_accept(window_record *win, int32_t value) {
    win->link_request = 0;
    event_store(evtype_Hyperlink, win, glui32(value), 0);
}
