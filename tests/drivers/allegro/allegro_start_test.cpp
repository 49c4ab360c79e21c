// Start-up: the resolution table, the virtual surface, and the paths that
// end the run before a window opens (there is no display here: Allegro's
// SYSTEM_NONE has no graphics modes, so every start ends at the mode).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fstream>
#include <string>

#include "drivers/allegro/allegro_modes.h"
#include "glk/core/settings.h"
#include "tests/drivers/allegro/allegro_fixture.h"
#include "tests/drivers/allegro/font_fixtures.h"

namespace {

// Starts the driver with `settings` on Allegro's SYSTEM_NONE, its standard
// output sent to the error output for the death test to read.
[[noreturn]] void start_with(const library_settings_record &settings) {
    // Standard output becomes a copy of the error output, because EXPECT_EXIT matches its pattern
    // against what the child writes to stderr only. The font list is printed to standard output
    // and would otherwise never be seen.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    library_settings = settings;
    allegro_start_system = SYSTEM_NONE;
    // With DISPLAY untouched and Allegro's system fixed to SYSTEM_NONE, the start ends the process
    // itself with status 1 in every death test here. The flush and exit(0) after it run only if it
    // returns, and status 0 would then fail each ExitedWithCode(1) check.
    allegro_screen_driver.screen_start(nullptr);
    std::fflush(stdout);
    std::exit(0);
}

// Starts the driver as the program does (the system autodetected), with
// DISPLAY as given (null: unset).
[[noreturn]] void start_on_display(const library_settings_record &settings, const char *display) {
    // An unset DISPLAY and an empty one are set up separately, because both must give the same
    // "not set" message.
    if (display)
        setenv("DISPLAY", display, 1);
    else
        unsetenv("DISPLAY");
    // The system is autodetected as the program does it, so with no reachable display the X start
    // fails and the driver's display message is what gets printed.
    allegro_start_system = SYSTEM_AUTODETECT;
    dup2(STDERR_FILENO, STDOUT_FILENO);
    library_settings = settings;
    allegro_screen_driver.screen_start(nullptr);
    std::fflush(stdout);
    std::exit(0);
}

// mkstemp replaces the XXXXXX with a unique name and creates the file. Its descriptor is closed at
// once, and the file is reopened by name to be written in binary. The caller removes the file.
std::string write_temporary(const font_fixture::bytes &contents) {
    char name[] = "/tmp/vell-start-font-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    std::ofstream out(name, std::ios::binary);
    // The size is cast to long because ostream::write takes a signed streamsize count.
    out.write(reinterpret_cast<const char *>(contents.data()), long(contents.size()));
    return name;
}

// Settings are left at their defaults except for the resolution number, so the mode asked for is
// the only thing that differs between cases.
library_settings_record with_resolution(int32_t res) {
    library_settings_record settings;
    settings.res = res;
    return settings;
}

}  // namespace

// Numbers 1 to 5 map to fixed sizes. The expected values for larger numbers match the number taken
// modulo 6: 7 gives 1 (320x200), 11 gives 5 (1280x1024), 12 gives 0, and INT_MAX = 6 × 357913941 +
// 1 gives 1. Zero and negative numbers, INT_MIN included, fall to 640x480.
TEST(AllegroStart, ResolutionTable) {
    const struct {
        int32_t number, width, height;
    } cases[] = {
        {1, 320, 200},  {2, 640, 480},  {3, 800, 600},        {4, 1024, 768}, {5, 1280, 1024},
        {0, 640, 480},  {-3, 640, 480}, {INT_MIN, 640, 480}, {6, 640, 480},  {12, 640, 480},
        {7, 320, 200},  {11, 1280, 1024}, {INT_MAX, 320, 200},
    };
    for (const auto &c : cases) {
        surface_size size = resolution_size(c.number);
        // The number is streamed after each check so that a failure names the case.
        EXPECT_EQ(size.width, c.width) << c.number;
        EXPECT_EQ(size.height, c.height) << c.number;
    }
}

// A requested side of 0, or one smaller than the 640x480 screen, is raised to the screen's side. A
// side of up to 16384 is kept as asked. 16385, 100000 and any negative side are refused.
TEST(AllegroStart, VirtualSurfaces) {
    const surface_size screen = {640, 480};
    const struct {
        surface_size requested;
        bool fits;
        surface_size chosen;
    } cases[] = {
        {{0, 0}, true, {640, 480}},
        {{800, 0}, true, {800, 480}},
        {{100, 2000}, true, {640, 2000}},   // raised to the screen
        {{16384, 16384}, true, {16384, 16384}},
        {{16385, 480}, false, {}},
        {{640, 100000}, false, {}},
        {{-1, 0}, false, {}},
        {{0, INT_MIN}, false, {}},
    };
    for (const auto &c : cases) {
        // chosen is compared only when the size fits, because on refusal nothing is promised about
        // what was written to it.
        surface_size chosen = {0, 0};
        EXPECT_EQ(virtual_size_choose(c.requested, screen, &chosen), c.fits)
            << c.requested.width << "x" << c.requested.height;
        if (!c.fits) continue;
        EXPECT_EQ(chosen.width, c.chosen.width);
        EXPECT_EQ(chosen.height, c.chosen.height);
    }
}

// The failure message prints the size the resolution number maps to. Number 7 gives 320x200, the
// same as in ResolutionTable, and its second line is indented seven spaces. The ^ and $ anchors
// require that nothing else is printed.
TEST(AllegroStartDeathTest, AModeThatCannotBeSetNamesTheResolution) {
    EXPECT_EXIT(start_with(with_resolution(7)), ::testing::ExitedWithCode(1),
                "^\\[glk\\]: Could not set the graphics mode as requested \\(Resolution set\n"
                "       320x200\\)\\. Try a different resolution\\.\n$");
    // Number 12 maps to 640x480, as in the table, and only that line of the message is matched.
    EXPECT_EXIT(start_with(with_resolution(12)), ::testing::ExitedWithCode(1), "       640x480\\)");
}

// With double-buffering off, a virtual width of 800 gives a warning first. The run then still
// reaches the graphics mode and fails there, so both messages appear in that order.
TEST(AllegroStartDeathTest, VirtualSizesNeedDoubleBuffering) {
    library_settings_record settings;
    settings.db = 0;
    settings.vresx = 800;
    EXPECT_EXIT(start_with(settings), ::testing::ExitedWithCode(1),
                "^\\[glk\\]: Virtual resolutions ignored since double-buffering is disabled\n"
                "\\[glk\\]: Could not set the graphics mode");
}

// With the font-list setting on, the count text of the datafile named by GLKFONT is printed, then
// the run ends with status 1 before any mode is set.
TEST(AllegroStartDeathTest, FontListPrintsTheCountTextAndEnds) {
    namespace ff = font_fixture;
    library_settings_record settings;
    settings.fl = 1;
    setenv("GLKFONT", VELL_FONT_DATAFILE, 1);
    EXPECT_EXIT(start_with(settings), ::testing::ExitedWithCode(1), "^3\n1  fixed 8x13\n2  fixed 9x15\n3  fixed 10x20\n$");
    // No window is opened for the list.
    EXPECT_EXIT(start_on_display(settings, nullptr), ::testing::ExitedWithCode(1), "^3\n1  fixed 8x13\n");
    setenv("GLKFONT", "/nonexistent/font.dat", 1);
    EXPECT_EXIT(start_with(settings), ::testing::ExitedWithCode(1), "^\\[glk\\]: Cannot load font file\\.\n$");
    // A header claiming -1 objects with none following: the file exists but cannot be loaded, and
    // gives the same message as a missing file.
    std::string damaged = write_temporary(ff::datafile(-1, {}));
    setenv("GLKFONT", damaged.c_str(), 1);
    EXPECT_EXIT(start_with(settings), ::testing::ExitedWithCode(1), "^\\[glk\\]: Cannot load font file\\.\n$");
    // What the file holds reaches the terminal in a visible form, line
    // breaks kept: no escape sequence, no byte of a broken one.
    std::string escapes = write_temporary(
        ff::datafile({{ff::tag("DATA"), ff::text("1\n1  \x1b]0;owned\x07\x1b[2J\xc2\x9b" "8x13\r\n")},
                      {ff::tag("FONT"), ff::font({{8, ' ', '~', 6, 8}})}}));
    setenv("GLKFONT", escapes.c_str(), 1);
    // Each control byte and each byte above 127 is printed as a backslash and three octal digits,
    // so 0x1b shows as \033 and 0xc2 as \302. A newline is kept as it is, but the carriage return
    // before it becomes \015. The doubled backslashes in the pattern match one literal backslash.
    EXPECT_EXIT(start_with(settings), ::testing::ExitedWithCode(1),
                "^1\n1  \\\\033\\]0;owned\\\\007\\\\033\\[2J\\\\302\\\\2338x13\\\\015\n$");
    // The terminator of a count text written as a C string is left out.
    std::string terminated = write_temporary(ff::datafile(
        {{ff::tag("DATA"), ff::text(std::string("1\n1  fixed 6x8\n") + '\0')},
         {ff::tag("FONT"), ff::font({{8, ' ', '~', 6, 8}})}}));
    setenv("GLKFONT", terminated.c_str(), 1);
    // The trailing NUL stored with the text is neither printed nor escaped, so the output ends at
    // the last newline.
    EXPECT_EXIT(start_with(settings), ::testing::ExitedWithCode(1), "^1\n1  fixed 6x8\n$");
    // EXPECT_EXIT does not abort on failure, so the temporary files are always removed. GLKFONT is
    // unset so that later tests start without it.
    std::remove(damaged.c_str());
    std::remove(escapes.c_str());
    std::remove(terminated.c_str());
    unsetenv("GLKFONT");
}

// An unset DISPLAY and an empty one both give "not set". A named display that cannot be opened is
// quoted in the message.
TEST(AllegroStartDeathTest, WithoutADisplayTheMessageNamesIt) {
    library_settings_record settings;
    EXPECT_EXIT(start_on_display(settings, nullptr), ::testing::ExitedWithCode(1),
                "^\\[glk\\]: Cannot open a display: DISPLAY is not set\\.\n$");
    EXPECT_EXIT(start_on_display(settings, ""), ::testing::ExitedWithCode(1),
                "^\\[glk\\]: Cannot open a display: DISPLAY is not set\\.\n$");
    EXPECT_EXIT(start_on_display(settings, ":7613"), ::testing::ExitedWithCode(1),
                "^\\[glk\\]: Cannot open the display \":7613\" named by DISPLAY\\.\n$");
}

// The driver is marked as not started, with Allegro's global font and an 800x600 size. Resuming
// must try to set that mode again and end the run, and the message names the stored size rather
// than a resolution number.
TEST(AllegroStartDeathTest, AResumeThatCannotSetTheModeEndsTheRun) {
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            allegro_start_system = SYSTEM_NONE;
            allegro_driver.started = false;
            allegro_driver.font = font;
            allegro_driver.screen_width = 800;
            allegro_driver.screen_height = 600;
            allegro_screen_driver.screen_resume();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "^\\[glk\\]: Could not set the graphics mode as requested \\(Resolution set\n"
                                      "       800x600\\)\\. Try a different resolution\\.\n$");
}
