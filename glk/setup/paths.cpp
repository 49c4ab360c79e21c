#include "glk/setup/paths.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::string working_directory() {
    char *cwd = getcwd(nullptr, 0);
    if (!cwd) return "/";  // the working directory is gone: start from the root
    std::string directory = cwd;
    std::free(cwd);
    return directory;
}

}  // namespace

std::string path_canonical(const std::string &path) {
    std::string full = !path.empty() && path[0] == '/' ? path : working_directory() + "/" + path;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= full.size()) {
        size_t end = full.find('/', at);
        if (end == std::string::npos) end = full.size();
        std::string part = full.substr(at, end - at);
        if (part == "..") {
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
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == ".") continue;
        if (path_is_directory(directory + "/" + name))
            listing.directories.push_back(name);
        else if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
            listing.files.push_back(name);
    }
    closedir(dir);
    std::sort(listing.files.begin(), listing.files.end());
    std::sort(listing.directories.begin(), listing.directories.end());
    return listing;
}
