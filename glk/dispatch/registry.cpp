// The library side of the object registry: the installed callbacks, the rock
// each object record keeps, and the retained-array registry.
#include "glk/dispatch/dispatch.h"
#include "glk/dispatch/installed.h"

namespace {

// Null until dispatch_set_object_registry or dispatch_set_retained_registry sets them; each path
// below checks the callback it needs, so with none set, object and array events pass without a
// call.
object_register_function sRegister = nullptr;
object_unregister_function sUnregister = nullptr;
retained_register_function sRetainRegister = nullptr;
retained_unregister_function sRetainUnregister = nullptr;

// Finds the rock field in an object's record through the rock places stored by dispatch_install,
// which must run first because the pointer is used unchecked. A class number outside 0-3 gives
// null.
dispatch_rock *rockOf(void *object, glui32 objclass) {
    const dispatch_rock_places *places = installed_rock_places;
    switch (objclass) {
    case object_class_Window: return places->window(static_cast<winid_t>(object));
    case object_class_Stream: return places->stream(static_cast<strid_t>(object));
    case object_class_Fileref: return places->fileref(static_cast<frefid_t>(object));
    case object_class_Schannel: return places->schannel(static_cast<schanid_t>(object));
    default: return nullptr;
    }
}

// Registers every object of one class, newest first.
template <typename T>
void registerExisting(T (*iterate)(T, glui32 *), glui32 objclass) {
    // Starting the iterator from null steps through the class until it returns null; the rock
    // out-pointer is null because the object's own rock is not needed.
    for (T object = iterate(nullptr, nullptr); object; object = iterate(object, nullptr))
        *rockOf(object, objclass) = sRegister(object, objclass);
}

}  // namespace

void dispatch_set_object_registry(object_register_function reg, object_unregister_function unreg) {
    sRegister = reg;
    sUnregister = unreg;
    // A null register callback is only stored. Otherwise objects opened before the registry was
    // set get their rocks now, class by class, so each already holds one when it is unregistered.
    if (!sRegister) return;
    const glk_function_table &glk = *installed_glk_functions;
    registerExisting(glk.schannel_iterate, object_class_Schannel);
    registerExisting(glk.window_iterate, object_class_Window);
    registerExisting(glk.stream_iterate, object_class_Stream);
    registerExisting(glk.fileref_iterate, object_class_Fileref);
}

dispatch_rock dispatch_object_rock(void *object, glui32 objclass) {
    dispatch_rock *rock = rockOf(object, objclass);
    // A class that rockOf does not know yields a rock with a null pointer rather than a failure.
    if (rock) return *rock;
    dispatch_rock none;
    none.ptr = nullptr;
    return none;
}

void registry_object_created(void *object, glui32 objclass, dispatch_rock *rock) {
    // With no register callback, the rock is left as the caller had it.
    if (sRegister) *rock = sRegister(object, objclass);
}

void registry_object_destroyed(void *object, glui32 objclass, dispatch_rock rock) {
    if (sUnregister) sUnregister(object, objclass, rock);
}

void dispatch_set_retained_registry(retained_register_function reg,
                                    retained_unregister_function unreg) {
    sRetainRegister = reg;
    sRetainUnregister = unreg;
}

void registry_array_retained(void *array, glui32 length, const char *typecode,
                             dispatch_rock *rock) {
    // Zeroed first, so with no retain callback the caller still holds a defined rock to pass back
    // on release.
    rock->ptr = nullptr;
    if (sRetainRegister) *rock = sRetainRegister(array, length, typecode);
}

void registry_array_released(void *array, glui32 length, const char *typecode,
                             dispatch_rock rock) {
    if (sRetainUnregister) sRetainUnregister(array, length, typecode, rock);
}
