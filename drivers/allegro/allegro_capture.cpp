// Screen captures: the back buffer as a BMP file under the first free name
// scr00000.bmp to scr99999.bmp.  A name is taken by creating its file
// exclusively, never through a link; a taken number is skipped and every
// number tried is used up.
#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "drivers/allegro/allegro_state.h"

namespace {
constexpr int32_t kLastCaptureNumber = 99999;
}

void allegro_screen_capture() {
    allegro_driver_state &d = allegro_driver;
    if (!d.back_buffer) return;
    while (d.capture_counter >= 0 && d.capture_counter <= kLastCaptureNumber) {
        char name[16];
        std::snprintf(name, sizeof name, "scr%05d.bmp", int(d.capture_counter));
        d.capture_counter++;
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return;
        }
        PACKFILE *file = _pack_fdopen(fd, F_WRITE);
        if (!file) {
            close(fd);
            unlink(name);
            return;
        }
        bool written = save_bmp_pf(file, d.back_buffer, nullptr) == 0;
        if (pack_fclose(file) != 0) written = false;
        // A capture cut short (a full disk) leaves no broken picture behind.
        if (!written) unlink(name);
        return;
    }
}
