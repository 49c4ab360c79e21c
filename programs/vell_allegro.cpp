// vell-allegro: the interpreter in a window, with pictures and sound.
#include "drivers/allegro/allegro_driver.h"
#include "programs/allegro/allegro_build.h"
#include "programs/common/program_entry.h"

int main(int argc, char **argv) {
    return program_main(argc, argv, allegro_build(&allegro_screen_driver));
}
