// The dispatch layer's constant data: object classes, named constants and
// the function table, with their queries, and the installed library.
#include "glk/dispatch/dispatch.h"
#include "glk/dispatch/installed.h"

namespace {

// One per object class, matching the values 0-3 defined in glk.h.
constexpr glui32 kClassCount = 4;

const dispatch_constant_entry kConstants[] = {
#define GLK_CONSTANT(name, value) {#name, name},
#include "glk/glk_constants.def"
};

// In strictly increasing id order; the functions are filled in when the
// library is installed.
dispatch_function_entry sFunctions[] = {
#define GLK_FUNCTION(id, name, prototype) {id, nullptr, #name},
#include "glk/glk_functions.def"
};

// Both counts follow the .def files; the asserts halt the build when either list gains or loses an
// entry and these numbers are not changed to match.
constexpr glui32 kConstantCount = sizeof kConstants / sizeof kConstants[0];
constexpr glui32 kFunctionCount = sizeof sFunctions / sizeof sFunctions[0];
static_assert(kConstantCount == 113);
static_assert(kFunctionCount == 86);

template <typename F>
dispatch_glk_function untyped(F *function) {
    // Every Glk function is stored under one pointer type; calling through it requires casting
    // back to the function's exact type first.
    return reinterpret_cast<dispatch_glk_function>(function);
}

}  // namespace

// Null until dispatch_install, which must run before the registry touches any object.
const glk_function_table *installed_glk_functions = nullptr;
const dispatch_rock_places *installed_rock_places = nullptr;

void dispatch_install(const glk_function_table *functions, const dispatch_rock_places *rocks) {
    installed_glk_functions = functions;
    installed_rock_places = rocks;
    // Expanding the same .def in the same order as sFunctions gives entry k the function named in
    // it, so ids and functions stay paired.
    glui32 k = 0;
#define GLK_FUNCTION(id, name, prototype) sFunctions[k++].function = untyped(functions->name);
#include "glk/glk_functions.def"
}

glui32 dispatch_count_classes(void) { return kClassCount; }

glui32 dispatch_count_constants(void) { return kConstantCount; }

// Any index from kConstantCount up gives null instead of reading past the table.
const dispatch_constant_entry *dispatch_get_constant(glui32 index) {
    return index < kConstantCount ? &kConstants[index] : nullptr;
}

glui32 dispatch_count_functions(void) { return kFunctionCount; }

const dispatch_function_entry *dispatch_get_function(glui32 index) {
    return index < kFunctionCount ? &sFunctions[index] : nullptr;
}

const dispatch_function_entry *dispatch_find_function(glui32 id) {
    // Binary search that needs sFunctions in increasing id order; with 86 entries the first probe
    // is index 43.
    glui32 low = 0, high = kFunctionCount;
    while (true) {
        const glui32 middle = (low + high) / 2;
        if (sFunctions[middle].id == id) return &sFunctions[middle];
        if (low + 1 >= high) return nullptr;
        if (sFunctions[middle].id < id)
            low = middle + 1;
        else
            high = middle;
    }
}
