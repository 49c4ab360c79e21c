// What the key lookup asks of the pager.
#pragma once

#include "glk/windows/textbuf.h"

// Whether the buffer holds lines below its view that the reader has not
// seen (the pager then takes the keys).  A buffer without rows never does.
bool textbuf_has_unseen(const textbuf_record *tb);
