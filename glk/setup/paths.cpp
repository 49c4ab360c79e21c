/*
 * Makes paths absolute and canonical by text alone, splits them at their last slash, asks stat
 * what a path names, and lists a directory. Names pass between the library's Latin-1 and disk
 * names only through disk_path_of and name_of_disk_path. Both take the allocated strings of
 * disk_name.h through taken, which frees them. directory_read turns the pattern into its disk form
 * once, matches raw entry names against it, and hands back Latin-1 names.
 */
#include "glk/setup/paths.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "glk/core/disk_name.h"

namespace {

std::string working_directory() {
    // With a null buffer, getcwd allocates one of the needed size. It is copied and freed, so the
    // caller holds only a std::string.
    char *cwd = getcwd(nullptr, 0);
    if (!cwd) return "/";  // the working directory is gone: start from the root
    std::string directory = cwd;
    std::free(cwd);
    return directory;
}

// A new C string from the allocator as a string; "" when memory ran out.
std::string taken(char *text) {
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}

}  // namespace

std::string disk_path_of(const std::string &name) { return taken(disk_name(name.c_str())); }

bool name_of_disk_path(const std::string &path, std::string *name) {
    bool whole = false;
    *name = taken(name_from_disk(path.c_str(), &whole));
    return whole;
}

std::string path_canonical(const std::string &path) {
    // Example: with working directory /home/u, "a/../b" becomes "/home/u/a/../b". Its parts go
    // home, u, a, then ".." pops a, giving "/home/u/b".
    std::string full = !path.empty() && path[0] == '/' ? path : working_directory() + "/" + path;
    std::vector<std::string> parts;
    size_t at = 0;
    // The <= makes the text after the last slash a part too. Empty parts from "//" or a trailing
    // slash are dropped.
    while (at <= full.size()) {
        size_t end = full.find('/', at);
        if (end == std::string::npos) end = full.size();
        std::string part = full.substr(at, end - at);
        if (part == "..") {
            // A ".." at the root has nothing to pop and is dropped, so "/.." gives "/".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string canonical;
    for (const std::string &part : parts) canonical += "/" + part;
    return canonical.empty() ? "/" : canonical;
}

std::string path_directory_part(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string path_last_component(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool path_is_directory(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool path_is_file(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

directory_listing directory_read(const std::string &directory, const std::string &pattern) {
    directory_listing listing;
    DIR *dir = opendir(directory.c_str());
    if (!dir) return listing;
    // The pattern is converted once. fnmatch with no flags lets "*" match names that start with a
    // dot as well.
    const std::string disk_pattern = disk_path_of(pattern);
    while (const dirent *entry = readdir(dir)) {
        const std::string disk = entry->d_name;
        std::string name;
        // A name with no whole Latin-1 form is skipped, because the listing can only hand back
        // Latin-1 names.
        if (disk == "." || !name_of_disk_path(disk, &name)) continue;
        // stat follows links, so a link to a directory is listed with the directories. The test
        // uses the disk name, not the Latin-1 one.
        if (path_is_directory(directory + "/" + disk))
            listing.directories.push_back(name);
        else if (fnmatch(disk_pattern.c_str(), disk.c_str(), 0) == 0)
            listing.files.push_back(name);
    }
    closedir(dir);
    std::sort(listing.files.begin(), listing.files.end());
    std::sort(listing.directories.begin(), listing.directories.end());
    return listing;
}
