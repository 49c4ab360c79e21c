// Writes the seeds of the font datafile fuzz target: small hand-made files
// (one font, monochrome, two fonts with properties; stored and packed) and,
// when its path is given, the project's own font datafile with its packed
// forms as the graphics library writes them.
//
//   fuzz_make_font_seeds <folder> [<font.dat>]
#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/drivers/allegro/font_fixtures.h"

namespace {

namespace ff = font_fixture;

void write(const std::string &path, const ff::bytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2 && argc != 3) return 2;
    const std::string folder = argv[1];
    install_allegro(SYSTEM_NONE, &errno, std::atexit);
    using ff::tag;
    const ff::bytes small = ff::small_font_file();
    std::vector<ff::object> packed_objects = ff::objects_of(small);
    for (ff::object &o : packed_objects) o.packed = true;
    write(folder + "/small.dat", small);
    write(folder + "/small-packed.dat", ff::packed_whole(small));
    write(folder + "/small-objects-packed.dat", ff::datafile(packed_objects));
    write(folder + "/mono.dat", ff::datafile({{tag("DATA"), ff::text("1\n")}, {tag("FONT"), ff::font({{1, ' ', '~', 8, 8}})}}));
    write(folder + "/two-fonts.dat",
          ff::datafile({{tag("DATA"), ff::text("2\n1 small\n2 two ranges\n"), false, {{tag("NAME"), "COUNT"}}},
                        {tag("FONT"), ff::font({{0, ' ', 'z', 5, 7}}), false, {{tag("NAME"), "SMALL"}}},
                        {tag("FONT"), ff::font({{8, ' ', 'M', 9, 12}, {8, 'N', 0xFF, 7, 12}})}}));
    if (argc == 3) {
        const ff::bytes shipped = ff::read_file(argv[2]);
        if (shipped.empty()) return 1;
        write(folder + "/shipped.dat", shipped);
        write(folder + "/shipped-packed.dat", ff::library_packed(shipped, true));
        write(folder + "/shipped-objects-packed.dat", ff::library_packed(shipped, false));
    }
    return 0;
}
