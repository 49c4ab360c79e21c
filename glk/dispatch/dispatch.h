// The dispatch layer: the Glk API as data (object classes, named constants,
// functions by id, prototype strings), the call switch that invokes a Glk
// function by id over an array of argument slots, and the object-registry
// hooks through which the VM names Glk objects.
//
// The Glk functions themselves live in the library above; the program
// installs them here (dispatch_install) before the story runs.
#pragma once

#include "glk/glk.h"

struct dispatch_constant_entry {
    const char *name;
    glui32 value;
};

using dispatch_glk_function = void (*)(void);

struct dispatch_function_entry {
    glui32 id;
    dispatch_glk_function function;
    const char *name;  // without the glk_ prefix
};

// Every Glk function, one typed member each, named without the glk_ prefix.
struct glk_function_table {
#define GLK_FUNCTION(id, name, prototype) decltype(&glk_##name) name;
#include "glk/glk_functions.def"
};

// Where each class of object record keeps its dispatch rock.
struct dispatch_rock_places {
    dispatch_rock *(*window)(winid_t win);
    dispatch_rock *(*stream)(strid_t str);
    dispatch_rock *(*fileref)(frefid_t fref);
    dispatch_rock *(*schannel)(schanid_t chan);
};

// Installs the library's functions and rock places; both must stay valid
// for the run.
void dispatch_install(const glk_function_table *functions, const dispatch_rock_places *rocks);

// Tables and queries.
glui32 dispatch_count_classes(void);
glui32 dispatch_count_constants(void);
const dispatch_constant_entry *dispatch_get_constant(glui32 index);
glui32 dispatch_count_functions(void);
// Function entries carry the installed function (null before an install).
const dispatch_function_entry *dispatch_get_function(glui32 index);
const dispatch_function_entry *dispatch_find_function(glui32 id);

// The prototype string of a function id, or null (Glk ids without one and
// every other number).
const char *dispatch_prototype(glui32 id);

// Calls the installed Glk function `id`, reading its arguments from `slots`
// and writing its results into them.  `count` is not used: the prototype
// fixes the layout.
void dispatch_call(glui32 id, glui32 count, GlkArgument *slots);

// Object registry.
using object_register_function = dispatch_rock (*)(void *object, glui32 objclass);
using object_unregister_function = void (*)(void *object, glui32 objclass, dispatch_rock rock);

// Installs the registry and registers every object that already exists:
// sound channels, then windows, streams and file references, each newest
// first.
void dispatch_set_object_registry(object_register_function reg, object_unregister_function unreg);
// The dispatch rock stored in an object of class 0-3; a zero rock for any
// other class.
dispatch_rock dispatch_object_rock(void *object, glui32 objclass);

// The library calls these when it has made an object (linked into its list)
// and before it frees one, with the record's rock.  They do nothing while no
// registry is installed.
void registry_object_created(void *object, glui32 objclass, dispatch_rock *rock);
void registry_object_destroyed(void *object, glui32 objclass, dispatch_rock rock);

// Retained-array registry: stored, and consulted by library call sites that
// keep a story's array beyond a call (nothing installs one).
using retained_register_function = dispatch_rock (*)(void *array, glui32 length,
                                                     const char *typecode);
using retained_unregister_function = void (*)(void *array, glui32 length, const char *typecode,
                                              dispatch_rock rock);
void dispatch_set_retained_registry(retained_register_function reg,
                                    retained_unregister_function unreg);
// Call sites: a zero rock when nothing is installed.
void registry_array_retained(void *array, glui32 length, const char *typecode,
                             dispatch_rock *rock);
void registry_array_released(void *array, glui32 length, const char *typecode,
                             dispatch_rock rock);
