// Placeholder for the text buffer pager and scroll-back trimming until they
// are built: nothing is paged and nothing is trimmed.
#include "glk/windows/textbuf.h"

void textbuf_page(window_record *, int) {}
void textbuf_trim(window_record *) {}
