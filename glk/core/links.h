// Hyperlink spans: one record per link value started on a stream, newest
// first, each keeping the first characters printed under it as a caption.
#pragma once

#include <cstdint>

#include "glk/glk.h"

constexpr int32_t kCaptionLimit = 31;

struct link_span {
    glui32 value;          // never 0
    unsigned char closed;  // 1 once another value was set on the stream
    link_span *older;
    link_span *newer;
    int32_t caption_length;
    char caption[kCaptionLimit + 1];  // NUL-terminated
};

// Frees a stream's spans, from the newest to the first.
void link_spans_free(link_span *newest);
