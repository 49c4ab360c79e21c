#include "programs/allegro/allegro_build.h"

#include <unistd.h>

#include "drivers/allegro/font_datafile.h"
#include "drivers/allegro/graphics_window.h"
#include "drivers/allegro/picture_glk.h"
#include "drivers/allegro/sound_allegro.h"
#include "drivers/allegro/sound_channels.h"
#include "glk/core/settings.h"

namespace {

// With the latin setting off the graphical build has no code page to map
// Latin-1 to: every such character is transliterated.
const unsigned char allegro_latin1_display_map[96] = {};

// The running program's file, or "" when the system does not say.
std::string program_file() {
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || size_t(length) >= path.size()) return "";
    path.resize(size_t(length));
    return path;
}

}  // namespace

const build_answers allegro_build_answers = {window_can_draw_images, sound_music_supported};

const sound_steps allegro_build_sound = {sound_poll, sound_shutdown};

void allegro_build_add_functions(glk_function_table *table) {
#define GLK_FUNCTION(id, name, prototype)
#define GLK_BUILD_FUNCTION(id, name, prototype) table->name = glk_##name;
#include "glk/glk_functions.def"
}

std::vector<std::string> allegro_font_directories(const std::string &program_file,
                                                  const std::string &data_from_program,
                                                  const std::string &installed_directory) {
    std::vector<std::string> directories;
    size_t slash = program_file.find_last_of('/');
    if (slash != std::string::npos) {
        std::string own = slash == 0 ? "/" : program_file.substr(0, slash);
        directories.push_back(own);
        if (!data_from_program.empty()) directories.push_back(own + (slash == 0 ? "" : "/") + data_from_program);
    }
    if (!installed_directory.empty()) directories.push_back(installed_directory);
    return directories;
}

program_build allegro_build(const screen_driver *screen) {
    // A window has no locale to ask, and every font it draws with (the
    // built-in one and the shipped ones) has the Latin-1 glyphs: Latin-1 is
    // shown as it is unless the settings file or -latin turn it off.
    library_settings.latin = 1;
    sound_set_backend(&sound_allegro_backend);
    font_datafile_directories =
        allegro_font_directories(program_file(), VELL_FONT_FROM_PROGRAM_DIR, VELL_FONT_INSTALL_DIR);
    return program_build{
        .screen = screen,
        .latin1_display_map = allegro_latin1_display_map,
        .print_version = print_allegro_version,
        .add_glk_functions = allegro_build_add_functions,
        .schannel_rock = schannel_dispatch_rock,
        .answers = &allegro_build_answers,
        .graphics = &allegro_graphics_operations,
        .sound = &allegro_build_sound,
    };
}
