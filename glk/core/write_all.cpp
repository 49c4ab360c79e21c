/*
 * Loops over write(2) until every byte is out, retrying after EINTR.
 */
#include "glk/core/write_all.h"

#include <unistd.h>

#include <cerrno>

bool write_all(int fd, const void *data, size_t size) {
    const char *from = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, from, size);
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write counts as failure, so the loop cannot spin without progress.
        if (n <= 0) return false;
        from += n;
        size -= size_t(n);
    }
    return true;
}
