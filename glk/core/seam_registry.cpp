// Placeholders for the dispatch layer's registries: none is installed.
#include "glk/core/seams.h"

void registry_object_created(void *, glui32, dispatch_rock *) {}
void registry_object_destroyed(void *, glui32, dispatch_rock) {}
void registry_array_retained(void *, glui32, const char *, dispatch_rock *) {}
void registry_array_released(void *, glui32, const char *, dispatch_rock) {}
