// Placeholder for hyperlink spans: no stream has any yet.
#include "glk/core/seams.h"

void link_spans_free(link_span *) {}
