/*
 * Gathers the text-mode program's build record from its parts: the given screen driver, the PC
 * code-page Latin-1 map, the text banner, build functions that refuse, and a channel rock place
 * tied to nothing; graphics operations and sound steps stay null.
 */
#include "programs/classic/text_build.h"

namespace {

int32_t no_pictures(uint32_t) { return 0; }
int32_t no_music() { return 0; }

}  // namespace

const build_answers text_build_answers = {no_pictures, no_music};

void text_build_add_functions(glk_function_table *table) {
#define GLK_FUNCTION(id, name, prototype)
#define GLK_BUILD_FUNCTION(id, name, prototype) table->name = glk_##name;
#include "glk/glk_functions.def"
}

program_build text_build(const screen_driver *screen) {
    return program_build{
        .screen = screen,
        .latin1_display_map = latin1_display_map,
        .print_version = print_text_version,
        .add_glk_functions = text_build_add_functions,
        .schannel_rock = schannel_dispatch_rock,
        .answers = &text_build_answers,
        .graphics = nullptr,
        .sound = nullptr,
    };
}
