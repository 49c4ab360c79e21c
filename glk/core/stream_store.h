// Writing a block that must arrive whole (a saved game): the one write call
// that says whether the stream took every byte.
#pragma once

#include "glk/glk.h"

// Writes len bytes to the stream as glk_put_buffer_stream does.  1 when every
// byte was stored (a file stream's bytes have also reached the file); 0 for a
// null or read-only stream, a memory stream without room for all of them, or
// a file that could not take them (a full disk).
glui32 stream_store_buffer(strid_t str, const char *buf, glui32 len);
