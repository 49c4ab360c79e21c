// The usage text, exactly, in each build.
#include <gtest/gtest.h>

#include "programs/common/options.h"
#include "tests/programs/common/options_fakes.h"

namespace {

const char usage_head[] =
    "usage: ./vell-classic [ options ... ]\n"
    "game options:\n"
    "  filename: The game file to load.\n"
    "library options:\n"
    " General options:\n"
    "  -ml BOOL: use message line (default: 'yes')\n"
    "  -historylen NUM: length of command history (default: 20)\n"
    "  -latin BOOL: assume latin1 codepage (default: 'no')\n"
    "  -sound BOOL: play sound (default: 'yes')\n"
    " Appearance options:\n"
    "  -width NUM: manual screen width (if not specified, will try to measure)\n"
    "  -height NUM: manual screen height (ditto)\n"
    "  -border BOOL: draw borders between windows (default: 'no')\n"
    "  -normbg BOOL: match background to \"normal\" style (default: 'yes')\n"
    "  -fg NUM: default foreground color (default: 7)\n"
    "  -bg NUM: default background color (default: 1)\n"
    "  -normal/emphasis/preform/header/subheader/alert/note/blockquote/\n"
    "   user1/user2/link NUM:\n"
    "    individual style appearances (see config menu for defaults)\n"
    "  -revgrid BOOL: reverse text in grid (status) windows (default 'no')\n"
    "  -gl BOOL: show links in grid windows (default: 'no')\n"
    "  -bl BOOL: show links in buffer windows (default: 'yes')\n"
    " Pager options:\n"
    "  -more BOOL: display \"[MORE]\" pager (default: 'yes')\n"
    "  -fraction BOOL: display fractional pager (default: 'yes')\n"
    "  -percent BOOL: display percentage pager (default: 'no')\n";

const char usage_graphics[] =
    " Allegro options:\n"
    "  -db BOOL: reduce flicker via screen buffering (default: 'yes')\n"
    "  -res NUM: set resolution to NUM (default: 2)\n"
    "            see documentation for resolutions\n"
    "  -vresx NUM: set virtual X-resolution to NUM (default: 0=use screen size)\n"
    "  -vresy NUM: set virtual Y-resolution to NUM (default: 0=use screen size)\n"
    "  -font NUM: use font NUM from the font datafile (default: 0=use builtin font)\n"
    "  -cpl NUM: scale (non-builtin) font to NUM characters per line \n"
    "            (default: 0=do not rescale)\n"
    "  -fl: display a list of all available fonts\n"
    "  -dvorak BOOL: Remap for dvorak keyboard (default: 'no')\n";

const char usage_tail[] =
    "\n"
    "  -credits: display library credits\n"
    "  -version: display Glk library version\n"
    "  -help: display this list\n"
    "\n"
    "NUM values can be any number. BOOL values can be 'yes' or 'no', \n"
    "or no value to toggle.\n";

std::string usage(int32_t kind, const game_option *table) {
    options_fake_set_display_kind(kind);
    testing::internal::CaptureStdout();
    options_print_usage("./vell-classic", table);
    return testing::internal::GetCapturedStdout();
}

TEST(OptionsUsage, TextBuild) {
    EXPECT_EQ(usage(0, options_vm_table), std::string(usage_head) + usage_tail);
}

// The latin default is the program's, which a UTF-8 terminal turns on.
TEST(OptionsUsage, LatinDefaultIsTheProgramsOwn) {
    options_defaults.latin = 1;
    std::string text = usage(0, options_vm_table);
    options_defaults.latin = 0;
    EXPECT_NE(text.find("  -latin BOOL: assume latin1 codepage (default: 'yes')\n"), std::string::npos);
}

TEST(OptionsUsage, GraphicsBuildAddsItsOptions) {
    EXPECT_EQ(usage(1, options_vm_table), std::string(usage_head) + usage_graphics + usage_tail);
}

TEST(OptionsUsage, EmptyVmTableHasNoGameOptions) {
    const game_option empty[] = {{nullptr, 0, nullptr}};
    std::string text = usage(0, empty);
    EXPECT_EQ(text.rfind("usage: ./vell-classic [ options ... ]\nlibrary options:\n", 0), 0u);
}

}  // namespace
