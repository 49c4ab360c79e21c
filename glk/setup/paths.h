// Path names for the setup screens: the absolute, canonical form of a path,
// splitting a path into its directory part and last component, and reading
// a directory into sorted lists of files and subdirectories.  Paths here
// are names on disk (UTF-8), except the names a listing gives and the
// pattern it takes, which are the library's Latin-1 (glk/core/disk_name.h).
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

// Conversions between the library's Latin-1 names and names on disk
// (glk/core/disk_name.h).  name_of_disk_path is false, with "?" standing in
// `*name` for what Latin-1 lacks, when the path has no Latin-1 name.
std::string disk_path_of(const std::string &name);
bool name_of_disk_path(const std::string &path, std::string *name);

// Whether the path names a directory, or a plain file (links followed).
bool path_is_directory(const std::string &path);
bool path_is_file(const std::string &path);

// What one directory holds: the subdirectories (".." included, "." left
// out) and the other entries whose names match a pattern, each list in
// plain byte order.  A directory that cannot be read gives two empty lists.
// Names come in Latin-1, and entries that Latin-1 cannot name (not valid
// UTF-8, or holding characters beyond it) are left out: nothing could
// reach them.
struct directory_listing {
    std::vector<std::string> files;
    std::vector<std::string> directories;
};
directory_listing directory_read(const std::string &directory, const std::string &pattern);
