// The style tests' start: default settings, the style words as the library
// starts with them, and a fake screen with nothing drawn.
#pragma once

#include <algorithm>
#include <iterator>

#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/core/styles_rebuild.h"
#include "tests/support/fake_screen.h"

inline void styles_start_fresh() {
    library_settings = library_settings_record{};
    std::copy(std::begin(style_initial_words), std::end(style_initial_words), default_style_words);
    style_words_copy_defaults();
    fake_screen_reset();
}
