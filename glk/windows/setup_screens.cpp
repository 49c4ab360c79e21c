// The setup screens the program installed, for the setup key and for the
// line prompt's file selector, which the window services hand down.
#include "glk/windows/keymaps.h"

const setup_screens *installed_setup_screens = nullptr;

void windows_install_setup(const setup_screens *screens) { installed_setup_screens = screens; }

int32_t setup_file_select(const char *start_directory, char *name, size_t size,
                          const char *pattern, int32_t flags) {
    const setup_screens *screens = installed_setup_screens;
    if (!screens || !screens->file_select) return 0;
    return screens->file_select(start_directory, name, size, pattern, flags);
}
