// Writing a whole buffer to a file descriptor, however the kernel splits it.
#pragma once

#include <cstddef>

// Writes all `size` bytes of `data` to `fd`, going on after a short write
// or an interrupted one; false when a write fails or writes nothing.  Only
// write(2) is called, so a signal handler may use it.
bool write_all(int fd, const void *data, size_t size);
