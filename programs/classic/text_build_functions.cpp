/*
 * Sets only the build-function entries of the table to their glk_ functions.
 */
#include "programs/classic/text_build.h"

void text_build_add_functions(glk_function_table *table) {
#define GLK_FUNCTION(id, name, prototype)
#define GLK_BUILD_FUNCTION(id, name, prototype) table->name = glk_##name;
#include "glk/glk_functions.def"
}
