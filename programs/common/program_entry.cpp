// Start-up in its fixed order: settings file, default file name, command
// line, (usage or banner and end), style words, display, character tables,
// windows, timer, the VM's start-up hook, the story, exit.
#include "programs/common/program_entry.h"

#include <cstdlib>
#include <vector>

#include "glk/core/chars.h"
#include "glk/core/disk_name.h"
#include "glk/core/ending_signals.h"
#include "glk/core/event.h"
#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/core/styles_rebuild.h"
#include "glk/glk.h"
#include "glk/windows/windows.h"
#include "programs/common/config.h"
#include "programs/common/options.h"

game_args startup_game_args = {0, nullptr};

namespace {

// Room for every argument; kept for the whole run.
void allocate_game_args(int argc) {
    static std::vector<char *> slots;
    slots.assign(size_t(argc), nullptr);
    startup_game_args.count = 0;
    startup_game_args.args = slots.data();
}

// The first story argument, which the VM loads; null when none was named.
const char *story_argument() {
    return startup_game_args.count > 1 ? startup_game_args.args[1] : nullptr;
}

void start_library() {
    style_words_copy_defaults();
    display_start(story_argument());
    char_tables_init();
    windows_init();
    timer_reset();
}

}  // namespace

int program_main(int argc, char **argv, const program_build &build) {
    program_install(build);
    // From the first moment, so that a termination sent while the program
    // starts ends it the way one sent later does.
    ending_signals_install(nullptr);
    static char fallback_name[] = "vell";
    static char *fallback_argv[] = {fallback_name, nullptr};
    if (argc < 1 || !argv || !argv[0]) {  // started without even a program name
        argc = 1;
        argv = fallback_argv;
    }
    options_defaults = library_settings;
    config_read_file();
    // The program's name is a name on disk; the prompts offer Latin-1.
    char *name = name_from_disk(gameNameFromPath(argv[0]), nullptr);
    default_name_set(name ? name : "");
    std::free(name);
    allocate_game_args(argc);
    if (options_parse(argc, argv, gameArgumentTable, &startup_game_args)) {
        options_print_usage(argv[0], gameArgumentTable);
        return 1;
    }
    if (library_settings.version || library_settings.credits) {
        build.print_version(library_settings.credits);
        return 1;
    }
    start_library();
    if (parseStartupArgs(&startup_game_args)) runOpenedGame();
    glk_exit();
    return 0;
}
