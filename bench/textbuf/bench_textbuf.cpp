// Prints a paragraph of 400 characters at a time into an 80 x 24 text
// buffer that already holds N bytes, then updates the window, and reports
// the cost per character printed and per update.
#include <chrono>
#include <cstdio>
#include <string>

#include "glk/core/chars.h"
#include "glk/core/screen_driver.h"
#include "glk/windows/textbuf.h"
#include "glk/windows/windows.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

extern const screen_driver null_screen_driver;

int main() {
    screen_driver_install(&null_screen_driver);
    char_tables_build(0, nullptr);  // no display codes for Latin-1
    windows_init();
    std::string paragraph;
    while (paragraph.size() < 399) paragraph += "lorem ipsum dolor sit amet ";
    paragraph.resize(399);
    paragraph += '\n';

    std::printf("%10s %14s %14s\n", "text bytes", "ns per char", "us per update");
    const int sizes[] = {0, 5000, 50000, 500000};
    for (int size : sizes) {
        winid_t win = glk_window_open(nullptr, 0, 0, wintype_TextBuffer, 0);
        strid_t str = glk_window_get_stream(win);
        for (int filled = 0; filled < size; filled += int(paragraph.size()))
            glk_put_buffer_stream(str, paragraph.data(), glui32(paragraph.size()));
        windows_update();

        const int rounds = 2000;
        double printing = 0, updating = 0;
        for (int i = 0; i < rounds; i++) {
            auto start = std::chrono::steady_clock::now();
            glk_put_buffer_stream(str, paragraph.data(), glui32(paragraph.size()));
            printing += seconds_since(start);
            start = std::chrono::steady_clock::now();
            windows_update();
            updating += seconds_since(start);
        }
        std::printf("%10d %14.1f %14.2f\n", size, printing * 1e9 / (rounds * double(paragraph.size())),
                    updating * 1e6 / rounds);
        glk_window_close(win, nullptr);
    }
    return 0;
}
