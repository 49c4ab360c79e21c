// Placeholder for hyperlink captions until hyperlinks are built: no stream
// collects a caption.
#include "glk/windows/kinds.h"

void link_caption_add_char(stream_record *, unsigned char) {}
