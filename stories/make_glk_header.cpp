// Writes the Glk header that Inform 6 stories include (vellglk.h): every
// Glk constant, and a wrapper routine for every Glk function a story can
// call, both taken from the lists the library is built from.
#include <cstdio>

#include "glk/glk.h"

namespace {

// Opens the include guard that the #Endif main prints last has to close.
void print_preamble(std::FILE *out) {
    std::fputs("! vellglk.h: Glk calls and constants for Inform 6 Glulx stories.\n"
               "! Made when vell is built, from the lists the library is built from.\n"
               "!\n"
               "! Each wrapper passes its arguments on the stack to the glk opcode, so one\n"
               "! routine shape serves every function:  glk_put_char('a');\n"
               "! Stories include this file and may then call the glk_* routines by name.\n"
               "\n"
               "System_file;\n"
               "\n"
               "#Ifndef VELLGLK_INCLUDED;\n"
               "Constant VELLGLK_INCLUDED;\n"
               "\n"
               "Constant GLK_NULL 0;\n\n",
               out);
}

// %u prints decimal, so $FFFFFFFF is written as 4294967295.
void print_constant(std::FILE *out, const char *name, glui32 value) {
    std::fprintf(out, "Constant %s %u;\n", name, unsigned(value));
}

// Only the name, the prototype comment and the selector, in upper-case hex, change between
// routines.
void print_wrapper(std::FILE *out, unsigned id, const char *name, const char *prototype) {
    std::fprintf(out,
                 "[ glk_%s _vararg_count ret;  ! %s\n"
                 "    @glk $%X _vararg_count ret;\n"
                 "    return ret;\n"
                 "];\n",
                 name, prototype, id);
}

}  // namespace

int main(int argc, char **argv) {
    std::FILE *out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
    if (!out) return 1;
    print_preamble(out);
// Each list entry prints as one Constant: its name stringized, its value taken from the C constant
// of that name.
#define GLK_CONSTANT(name, value) print_constant(out, #name, name);
#include "glk/glk_constants.def"
    std::fputc('\n', out);
#define GLK_FUNCTION(id, name, prototype) print_wrapper(out, id, #name, prototype);
// Entries marked uncallable expand to nothing, so they get no wrapper.
#define GLK_FUNCTION_UNCALLABLE(id, name)
#include "glk/glk_functions.def"
    std::fputs("\n#Endif; ! VELLGLK_INCLUDED\n", out);
    // A failed close, such as a write error that shows at flush, makes the exit status 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
