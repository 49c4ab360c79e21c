/*
 * Holds the installed answers; until a table is installed, and after installing null, nothing
 * draws pictures or plays music.
 */
#include "glk/core/build_answers.h"

namespace {

int32_t no_images(uint32_t) { return 0; }
int32_t no_music() { return 0; }

const build_answers kNothing = {no_images, no_music};

}  // namespace

const build_answers *installed_build_answers = &kNothing;

void build_answers_install(const build_answers *answers) {
    installed_build_answers = answers ? answers : &kNothing;
}
