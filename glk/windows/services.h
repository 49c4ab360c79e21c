// Services of the library core that the window system calls: the message
// line (its pager flag included) and the event wait's event record.
#pragma once

#include "glk/core/event.h"
#include "glk/core/message.h"
