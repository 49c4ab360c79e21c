// The graphical program's version banner, for -version and -credits.
#include <cstdio>

#include "glk/core/build_answers.h"
#include "programs/allegro/allegro_build.h"

namespace {
// The strings filled into the first banner line; glk_version is printed again in the closing line.
const char library_version[] = "0.19.1";
const char glk_version[] = "0.6.1";
const char platform_name[] = "Linux";
const char build_date[] = "Apr 25 2004";
// The window type whose image support decides both the "(No Images)" note and the picture-decoder
// credits.
constexpr uint32_t graphics_window_type = 5;
}  // namespace

int32_t print_allegro_version(int32_t credits) {
    // This asks the installed build answers rather than allegro_build_answers directly, so the
    // banner follows whichever record was installed.
    bool images = installed_build_answers->window_can_draw_images(graphics_window_type) != 0;
    std::printf("Vantrel/Allegro, library version %s, GLK %s (%s %s).\n", library_version,
                glk_version, platform_name, build_date);
    if (!images) std::printf("(No Images)");
    // With images only this newline prints, which leaves an empty line after the first one.
    std::printf("\n");
    std::printf("A Glk library for the Glulx interpreter vell.\n");
    // The credits paragraph appears only when credits is nonzero; its picture sentence also needs
    // images.
    if (credits) {
        std::printf("\nThis library draws, reads the keyboard and mouse and plays sounds\n"
                    "through Allegro, and plays tracker modules through a module player.\n");
        if (images)
            std::printf("PNG pictures are decoded with libpng and zlib,\n"
                        "JPEG pictures with libjpeg.\n");
    }
    std::printf("\nFor more about the Glk interface, version %s, see its published documentation.\n",
                glk_version);
    // Answers 1 in every case.
    return 1;
}
