// A Glk library that does nothing: every entry of the table has its
// function's own signature, writes through none of its pointers and answers
// zero or null.  A fake starts from it, sets the entries it watches and
// installs the table with dispatch_install, so that no test program defines
// a Glk function of its own and a function added to the list needs no fake
// to learn of it.
#pragma once

#include "glk/dispatch/dispatch.h"

template <typename R, typename... A>
R null_call(A...) {
    return R();
}

// The instance of null_call with the signature of `function`, whose value
// is never read (only its type counts).
template <typename R, typename... A>
constexpr auto null_call_like(R (*)(A...)) {
    return null_call<R, A...>;
}

inline glk_function_table null_glk_table() {
    glk_function_table table{};
#define GLK_FUNCTION(id, name, prototype) table.name = null_call_like(decltype(&glk_##name){});
#include "glk/glk_functions.def"
    return table;
}
