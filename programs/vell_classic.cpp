// vell-classic: the interpreter on the text screen.
#include "drivers/curses/curses_driver.h"
#include "glk/core/settings.h"
#include "programs/classic/text_build.h"
#include "programs/common/program_entry.h"

int main(int argc, char **argv) {
    // A UTF-8 terminal shows Latin-1 as it is; the settings file and -latin
    // still decide.
    library_settings.latin = curses_locale_is_utf8() ? 1 : 0;
    return program_main(argc, argv, text_build(&curses_screen_driver));
}
