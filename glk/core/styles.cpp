/*
 * Keeps the per-style words that style hints change, and answers style questions from them.
 * Setting or clearing a hint first works out the new word (word_after_hint, word_after_clear),
 * where the lock flags can refuse the change. change_current_word then stores that word and calls
 * styles_rebuild only when the word differs from the old one. Hints given before
 * style_words_copy_defaults act on the zeroed current table, and that copy overwrites them.
 * glk_style_measure reads the current word back and turns colour indices into RGB through the
 * palette.
 */
#include "glk/core/styles.h"

#include <cstring>

#include "glk/core/window_services.h"
#include "glk/core/message.h"
#include "glk/core/styles_rebuild.h"

namespace {

// Glk style-hint numbers.
enum : glui32 {
    // Only these hints change a word; set and clear ignore every other hint number, and measure
    // accepts any number below hint_count.
    hint_size = 3,
    hint_weight = 4,
    hint_text_color = 7,
    hint_back_color = 8,
    hint_reverse_color = 9,
    hint_count = 10,
};

// The test is unsigned, so a negative style passed as glui32 wraps to a large number and is
// refused.
bool is_style(glui32 styl) { return styl < style_count; }

}  // namespace

const char *const style_names[style_count] = {
    "Normal", "Emphasis", "Preformatted", "Header", "Subheader", "Alert",
    "Note", "BlockQuote", "Input", "User1", "User2", "Hyperlink",
};

const style_word style_initial_words[style_count] = {
    0x300, 0x20E, 0x300, 0x4300, 0x4300, 0x5300,
    0x202, 0x1300, 0x4300, 0x1300, 0x206, 0x204,
};

style_word default_style_words[style_count] = {
    0x300, 0x20E, 0x300, 0x4300, 0x4300, 0x5300,
    0x202, 0x1300, 0x4300, 0x1300, 0x206, 0x204,
};

// Zero-filled until style_words_copy_defaults copies the defaults in.
style_word current_style_words[style_count];

void style_words_copy_defaults() {
    std::memcpy(current_style_words, default_style_words, sizeof current_style_words);
}

// Each non-zero component sets its bit, and any component above 0x7F makes the colour bright. For
// example, 0xFF0000 gives 8|4 = 12 and 0x7F7F7F gives 7.
uint32_t rgb_to_color_index(uint32_t rgb) {
    uint32_t red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    uint32_t index = 0;
    if (red > 0x7F || green > 0x7F || blue > 0x7F) index |= 8;
    if (red) index |= 4;
    if (green) index |= 2;
    if (blue) index |= 1;
    return index;
}

// Chosen so that rgb_to_color_index gives every index back except 8 (dark
// grey), which no colour can reach: full components are bright, and a colour
// that is bright needs at least one component.
uint32_t color_index_to_rgb(uint32_t index) {
    static const uint32_t palette[16] = {
        0x000000, 0x00007F, 0x007F00, 0x007F7F, 0x7F0000, 0x7F007F, 0x7F3F00, 0x7F7F7F,
        0x555555, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    };
    // Masking keeps any index inside the table.
    return palette[index & 15];
}

// The word a hint would make, or the word unchanged when it is refused or
// ignored.
static style_word word_after_hint(style_word w, glui32 hint, glsi32 val) {
    switch (hint) {
    case hint_weight:
        // Weight 1 sets high intensity and drops low intensity, and -1 does the reverse, each
        // unless its own lock is set. Any other value clears both bits unless the reverse lock is
        // set.
        if (val == 1) return (w & style_lock_high_intensity) ? w : (w | style_high_intensity) & ~style_word(style_low_intensity);
        if (val == -1) return (w & style_lock_low_intensity) ? w : (w | style_low_intensity) & ~style_word(style_high_intensity);
        return (w & style_lock_reverse) ? w : w & ~style_word(style_low_intensity | style_high_intensity);
    case hint_text_color:
        if (w & style_lock_foreground) return w;
        // The explicit index replaces bits 0-3. The default-foreground flag is cleared, so the
        // index is used rather than the fg setting. Only the low 24 bits of val are read.
        return (w & ~style_word(0xF | style_default_foreground)) | rgb_to_color_index(uint32_t(val));
    case hint_back_color:
        if (w & style_lock_background) return w;
        return (w & ~style_word(0xF0 | style_default_background)) | rgb_to_color_index(uint32_t(val)) << 4;
    case hint_reverse_color:
        if (w & style_lock_reverse) return w;
        // A zero value leaves the word unchanged; only a non-zero value sets reversed.
        return val ? w | style_reversed : w;
    default:
        return w;
    }
}

// The word after clearing a hint: the property comes back from the default
// word, every other bit (locks included) stays.
static style_word word_after_clear(style_word w, style_word def, glui32 hint) {
    switch (hint) {
    case hint_weight:
        // Either intensity lock blocks clearing. Clearing removes both intensity bits instead of
        // copying them from the default word.
        if (w & (style_lock_low_intensity | style_lock_high_intensity)) return w;
        return w & ~style_word(style_low_intensity | style_high_intensity);
    case hint_text_color: {
        if (w & style_lock_foreground) return w;
        style_word bits = 0xF | style_default_foreground;
        // Both the colour index and the default flag come back from def, so a default that follows
        // the setting follows it again.
        return (w & ~bits) | (def & bits);
    }
    case hint_back_color: {
        if (w & style_lock_background) return w;
        style_word bits = 0xF0 | style_default_background;
        return (w & ~bits) | (def & bits);
    }
    case hint_reverse_color:
        if (w & style_lock_reverse) return w;
        return (w & ~style_word(style_reversed)) | (def & style_reversed);
    default:
        return w;
    }
}

// Hints for styles past the table are ignored; a hint that changes nothing
// rebuilds nothing.
static void change_current_word(glui32 styl, style_word w) {
    if (w == current_style_words[styl]) return;
    current_style_words[styl] = w;
    styles_rebuild();
}

// The window-type argument is not read, so a hint reaches every kind of window alike.
void glk_stylehint_set(glui32, glui32 styl, glui32 hint, glsi32 val) {
    if (!is_style(styl)) return;
    change_current_word(styl, word_after_hint(current_style_words[styl], hint, val));
}

void glk_stylehint_clear(glui32, glui32 styl, glui32 hint) {
    if (!is_style(styl)) return;
    change_current_word(styl, word_after_clear(current_style_words[styl], default_style_words[styl], hint));
}

glui32 glk_style_distinguish(winid_t win, glui32 styl1, glui32 styl2) {
    if (!win) {
        library_error("style_distinguish: invalid ref");
        return 0;
    }
    if (!is_style(styl1) || !is_style(styl2)) return 0;
    const text_attribute *attributes = installed_window_services->style_attributes(win);
    if (!attributes) return 0;
    // Both tests must hold: the window's own attributes and the colour bytes of the current words
    // must differ.
    bool attributes_differ = attributes[styl1] != attributes[styl2];
    bool colors_differ = style_color_attribute(current_style_words[styl1]) !=
                         style_color_attribute(current_style_words[styl2]);
    return attributes_differ && colors_differ;
}

// High intensity wins when both bits are set; -1 comes back as 0xFFFFFFFF.
static glui32 measured_weight(style_word w) {
    if (w & style_high_intensity) return 1;
    if (w & style_low_intensity) return glui32(-1);
    return 0;
}

glui32 glk_style_measure(winid_t win, glui32 styl, glui32 hint, glui32 *result) {
    if (!win) {
        library_error("style_measure: invalid ref");
        return 0;
    }
    // Returns 0 for a bad style, for a hint at or past hint_count, or for a window without
    // attributes. A hint below hint_count that has no case below gives 1 with answer 0.
    if (!is_style(styl) || hint >= hint_count || !installed_window_services->style_attributes(win)) return 0;
    style_word w = current_style_words[styl];
    glui32 answer = 0;
    switch (hint) {
    case hint_size: answer = 1; break;
    case hint_weight: answer = measured_weight(w); break;
    // This reads the index stored in the word even when the default-foreground flag says the fg
    // setting is shown.
    case hint_text_color: answer = color_index_to_rgb(w & 0xF); break;
    case hint_back_color: answer = color_index_to_rgb((w >> 4) & 0xF); break;
    case hint_reverse_color: answer = (w & style_reversed) ? 1 : 0; break;
    default: answer = 0; break;
    }
    // A null result still returns 1.
    if (result) *result = answer;
    return 1;
}
