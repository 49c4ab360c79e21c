#include "programs/common/program_build.h"

#include "glk/core/chars.h"
#include "glk/core/event.h"
#include "glk/core/exit.h"
#include "glk/setup/config_menu.h"
#include "glk/setup/file_select.h"
#include "glk/windows/keymaps.h"
#include "programs/common/glk_library.h"
#include "programs/common/vm_host.h"
#include "vm/fatal.h"
#include "vm/interpreter.h"

namespace {

const setup_screens kSetupScreens = {config_menu, file_select_sized};

}  // namespace

void program_install(const program_build &build) {
    screen_driver_install(build.screen);
    setFatalDisplayRestoreHook(screen_restore_for_exit);
    char_tables_set_display_map(build.latin1_display_map);
    build_answers_install(build.answers);
    windows_install_graphics(build.graphics);
    sound_steps_install(build.sound);
    glk_library_install(build.add_glk_functions, build.schannel_rock);
    installGlkHost(&library_glk_host);
    windows_install_setup(&kSetupScreens);
    // A signal that ends the run stops the story between two operations,
    // from where the library ends it with its files closed.
    setInterpreterStopHandler(library_signal_exit);
    event_end_hook_set(requestInterpreterStop);
}
