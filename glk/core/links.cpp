// Releasing a stream's hyperlink spans.
#include "glk/core/links.h"

#include <cstdlib>

void link_spans_free(link_span *newest) {
    while (newest) {
        link_span *older = newest->older;
        std::free(newest);
        newest = older;
    }
}
