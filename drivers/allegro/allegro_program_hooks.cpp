// The program's part in the driver: the story named in the window's title,
// and the parts of the program that share the Allegro system with the
// screen and must follow it down and up again.
#include "drivers/allegro/allegro_driver.h"

const allegro_program_hooks *allegro_installed_hooks = nullptr;

void allegro_install_program_hooks(const allegro_program_hooks *hooks) { allegro_installed_hooks = hooks; }

std::string allegro_window_title(const char *story_path) {
    std::string title = "vell";
    if (!story_path || !*story_path) return title;
    std::string name = story_path;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.empty()) return title;
    // A control character would reach the window manager as it is.
    for (char &c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return title + " - " + name;
}
