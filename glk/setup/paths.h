// Path names for the setup screens: the absolute, canonical form of a path,
// splitting a path into its directory part and last component, and reading
// a directory into sorted lists of files and subdirectories.
#pragma once

#include <string>
#include <vector>

// The path made absolute (the working directory put in front of a relative
// one) with "//", "." and ".." collapsed.  Purely lexical: symbolic links
// are not resolved and the path need not exist.  Only "/" starts an
// absolute path.
std::string path_canonical(const std::string &path);

// The part before the last "/" ("." when there is none, "/" for a name
// straight under the root), and the part after it.
std::string path_directory_part(const std::string &path);
std::string path_last_component(const std::string &path);

// Whether the path names a directory, or a plain file (links followed).
bool path_is_directory(const std::string &path);
bool path_is_file(const std::string &path);

// What one directory holds: the subdirectories (".." included, "." left
// out) and the other entries whose names match a pattern, each list in
// plain byte order.  A directory that cannot be read gives two empty lists.
struct directory_listing {
    std::vector<std::string> files;
    std::vector<std::string> directories;
};
directory_listing directory_read(const std::string &directory, const std::string &pattern);
