// Answers to the story's questions about what the library can do.
#include <cstring>

#include "glk/core/chars.h"
#include "glk/glk.h"
#include "glk/core/screen_driver.h"
#include "glk/core/build_answers.h"

// Answers glk_gestalt_ext by selector. Character input and output answers come from the
// char_input_class and char_output_class tables, indexed by Latin-1 code. Mouse and graphics
// answers come from the screen driver, and image and music answers from installed_build_answers.
// glk_gestalt is the same call with no array.
static glui32 char_input_answer(glui32 v) {
    if (v <= 255) return char_input_class[v];
    // Above 255, only the special keycodes in the Escape-to-Left range count as input.
    return v >= keycode_Escape && v <= keycode_Left ? 1 : 0;
}

static glui32 line_input_answer(glui32 v) {
    // Line input refuses control codes, DEL and anything past Latin-1 before consulting the table.
    if (v < 32 || v > 255 || v == 127) return 0;
    return char_input_class[v];
}

static glui32 char_output_answer(glui32 v, glui32 *arr, glui32 arrlen) {
    // Only the low byte is used, so 0x141 is answered as 0x41.
    unsigned c = v & 0xFF;
    glui32 glyphs = 1;
    glui32 answer = gestalt_CharOutput_ExactPrint;
    if (char_output_class[c] != 1) {
        const char *form = char_printable_form(c);
        glyphs = glui32(std::strlen(form));
        // A four-glyph form starting with a backslash (an octal escape) counts as not printable,
        // and any other substitute counts as approximate; arr[0] gets the glyph count.
        bool octal = glyphs == 4 && form[0] == '\\';
        answer = octal ? gestalt_CharOutput_CannotPrint : gestalt_CharOutput_ApproxPrint;
    }
    if (arr && arrlen != 0) arr[0] = glyphs;
    return answer;
}

glui32 glk_gestalt_ext(glui32 sel, glui32 val, glui32 *arr, glui32 arrlen) {
    switch (sel) {
    case gestalt_Version: return 0x600;
    case gestalt_CharInput: return char_input_answer(val);
    case gestalt_LineInput: return line_input_answer(val);
    case gestalt_CharOutput: return char_output_answer(val, arr, arrlen);
    case gestalt_MouseInput: return mouse_available() ? 1 : 0;
    case gestalt_Timer: return 1;
    case gestalt_Graphics: return display_kind() == 1 ? 1 : 0;
    case gestalt_DrawImage: return installed_build_answers->window_can_draw_images(val) ? 1 : 0;
    case gestalt_Sound:
    case gestalt_SoundVolume:
    case gestalt_SoundNotify:
    case gestalt_Hyperlinks:
    case gestalt_HyperlinkInput: return 1;
    case gestalt_SoundMusic: return installed_build_answers->sound_music_supported() ? 1 : 0;
    default: return 0;
    }
}

glui32 glk_gestalt(glui32 sel, glui32 val) { return glk_gestalt_ext(sel, val, nullptr, 0); }
