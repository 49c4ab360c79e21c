// vell-classic: the interpreter on the text screen.
#include "drivers/curses/curses_driver.h"
#include "programs/classic/text_build.h"
#include "programs/common/program_entry.h"

int main(int argc, char **argv) {
    return program_main(argc, argv, text_build(&curses_screen_driver));
}
