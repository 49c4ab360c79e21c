// The usage text, exactly, in each build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "programs/common/options.h"
#include "tests/programs/common/options_fakes.h"
#include "tests/support/temp_directory.h"

namespace {

// The whole text as each program prints it under the C locale
// (`vell-classic -help`, `vell-allegro -help` in the build folder), kept
// beside this test; two of its lines end in a space.
std::string golden(const char *name) {
    const char *source = std::getenv("VELL_SOURCE_DIR");
    return file_contents(std::string(source ? source : ".") + "/tests/programs/common/" + name);
}

std::string usage(int32_t kind, const game_option *table, const char *program = "./vell-classic") {
    options_fake_set_display_kind(kind);
    testing::internal::CaptureStdout();
    options_print_usage(program, table);
    return testing::internal::GetCapturedStdout();
}

TEST(OptionsUsage, TextBuild) {
    EXPECT_EQ(usage(0, options_vm_table), golden("usage_classic.txt"));
}

// The latin default is the program's, which a UTF-8 terminal turns on.
TEST(OptionsUsage, LatinDefaultIsTheProgramsOwn) {
    options_defaults.latin = 1;
    std::string text = usage(0, options_vm_table);
    options_defaults.latin = 0;
    EXPECT_NE(text.find("  -latin BOOL: assume latin1 codepage (default: 'yes')\n"), std::string::npos);
}

// The graphics program turns Latin-1 on in its window.
TEST(OptionsUsage, GraphicsBuildAddsItsOptions) {
    options_defaults.latin = 1;
    std::string text = usage(1, options_vm_table, "./vell-allegro");
    options_defaults.latin = 0;
    EXPECT_EQ(text, golden("usage_allegro.txt"));
}

TEST(OptionsUsage, EmptyVmTableHasNoGameOptions) {
    const game_option empty[] = {{nullptr, 0, nullptr}};
    std::string text = usage(0, empty);
    EXPECT_EQ(text.rfind("usage: ./vell-classic [ options ... ]\nlibrary options:\n", 0), 0u);
}

}  // namespace
