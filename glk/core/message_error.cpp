// The report of a Glk call the library refused.
#include <cstdio>

#include "glk/core/message.h"
#include "glk/core/settings.h"

void library_error(const char *message) {
    if (!library_settings.ml) return;
    char text[256];
    std::snprintf(text, sizeof text, "Glk library error: %s", message ? message : "");
    message_set(text);
}
