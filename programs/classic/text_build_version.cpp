// The text-mode program's version banner, for -version and -credits.
#include <cstdio>

#include "programs/classic/text_build.h"

// Prints a fixed text banner and answers 1; the credits paragraph appears only when credits is
// nonzero.
int32_t print_text_version(int32_t credits) {
    std::printf("Vantrel classic, library version %s, GLK %s (%s %s).\n", "0.19.1", "0.6.1",
                "Linux", "Apr 25 2004");
    // Printed unconditionally, since this program never plays sound; the newline after it puts the
    // note on a line of its own.
    std::printf("(No Sound) ");
    std::printf("\nA Glk library for the Glulx interpreter vell, drawing on the terminal.\n");
    if (credits)
        std::printf("\nThe screen, keyboard and mouse are handled through ncurses.\n"
                    "Pictures, sounds and graphics windows are left out of this program.\n");
    std::printf("\nIt implements version %s of the Glk interface.\n",
                "0.6.1");
    return 1;
}
