// Prototype strings: for each Glk function id, the arguments the story
// passes and how they become argument slots.  Read as a decimal descriptor
// count, then the descriptors; flags & < > + # ! :, types Iu Is Cu Cn Qa-Qd
// S and [n ...] structures.
#include "glk/dispatch/dispatch.h"

const char *dispatch_prototype(glui32 id) {
    switch (id) {
#define GLK_FUNCTION(id, name, prototype) case id: return prototype;
#include "glk/glk_functions.def"
    default: return nullptr;
    }
}
