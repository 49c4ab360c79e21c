// The link chooser: the player steps through a window's links on the
// message line and picks one.
#include <cstdio>

#include "glk/core/chars.h"
#include "glk/core/links.h"
#include "glk/core/prompt.h"
#include "glk/core/stream_record.h"
#include "glk/windows/hyperlinks.h"
#include "glk/windows/keymaps.h"

namespace {

constexpr key_action kCancel = {refresh, 0};

link_span *oldest_of(link_span *span) {
    while (span->older) span = span->older;
    return span;
}

// The caption as the window showed it: characters in display codes, and a
// line break as a blank.  A character the display cannot show is left out,
// because the window printed its printable form instead, and that form
// follows it in the caption.
void displayable_caption(const link_span *span, char *out) {
    int32_t n = 0;
    for (int32_t i = 0; i < span->caption_length && i < kCaptionLimit; i++) {
        unsigned char ch = static_cast<unsigned char>(span->caption[i]);
        if (ch == 10) out[n++] = ' ';
        else if (char_output_class[ch]) out[n++] = char_display_form(ch)[0];
    }
    out[n] = '\0';
}

library_key_code show_span(const link_span *span) {
    char caption[kCaptionLimit + 1];
    displayable_caption(span, caption);
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "%d:%s%s", int(glsi32(span->value)), caption,
                  span->caption_length >= kCaptionLimit ? "..." : "");
    return prompt_key(prompt, 0);
}

}  // namespace

key_action link_chooser(window_record *win) {
    link_span *newest = win && win->stream ? win->stream->link_spans : nullptr;
    if (!newest) return kCancel;
    link_span *shown = newest;
    for (;;) {
        library_key_code key = show_span(shown);
        if (key == 10 || key == 13) return key_action{hyperlink_accept, int32_t(shown->value)};
        if (key == 27 || key == 'q' || key == 'Q') return kCancel;
        if (key == 'p' || key == 'P' || key == 259) shown = shown->older ? shown->older : newest;
        else shown = shown->newer ? shown->newer : oldest_of(newest);
    }
}

void get_link(window_record *win, int32_t) {
    key_action action = link_chooser(win);
    action.handler(win, action.argument);
}
