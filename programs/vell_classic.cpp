// vell-classic: the interpreter on the text screen.
#include "drivers/curses/curses_driver.h"
#include "glk/core/program_entry.h"
#include "glk/core/settings.h"
#include "programs/classic/text_build.h"
#include "programs/common/glk_library.h"
#include "vm/fatal.h"

int main(int argc, char **argv) {
    screen_driver_install(&curses_screen_driver);
    setFatalDisplayRestoreHook(screen_restore_for_exit);
    glk_library_install(text_build_add_functions, schannel_dispatch_rock);
    // A UTF-8 terminal shows Latin-1 as it is; the settings file and -latin
    // still decide.
    library_settings.latin = curses_locale_is_utf8() ? 1 : 0;
    return program_main(argc, argv);
}
