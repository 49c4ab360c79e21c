/*
 * Makes scratch directories under /tmp and removes them with their contents, switches the working
 * directory for a record's lifetime, and reads a file whole.
 */
#include "tests/support/temp_directory.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

temp_directory::temp_directory(const std::string &label) {
    std::string pattern = "/tmp/" + label + "-XXXXXX";
    // mkdtemp rewrites the X's in place, so it gets a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // When mkdtemp fails, path stays empty, and the destructor then removes nothing.
    if (mkdtemp(name.data())) path = name.data();
}

temp_directory::~temp_directory() {
    if (path.empty()) return;
    std::error_code ignored;
    // Entries a test left unreadable or unwritable go too.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

working_directory::working_directory(const std::string &directory) {
    char here[4096];
    if (getcwd(here, sizeof here)) previous = here;
    // A failed chdir clears `previous`, so the destructor does not try to move back.
    if (chdir(directory.c_str()) != 0) previous.clear();
}

working_directory::~working_directory() {
    if (!previous.empty() && chdir(previous.c_str()) != 0) {
        // Nothing sensible is left to do; the next test starts from here.
    }
}

std::string file_contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
