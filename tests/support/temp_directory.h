// Scratch directories for tests that touch the file system.
#pragma once

#include <string>

// A fresh directory under /tmp, removed with everything in it when the
// record goes.
struct temp_directory {
    std::string path;  // empty when it could not be made

    explicit temp_directory(const std::string &label = "vell");
    ~temp_directory();
    temp_directory(const temp_directory &) = delete;
    temp_directory &operator=(const temp_directory &) = delete;

    // The path of a name inside it.
    std::string operator/(const std::string &name) const { return path + "/" + name; }
};

// The whole of a file as bytes; "" when it cannot be read.
std::string file_contents(const std::string &path);

// The working directory is `directory` while the record lives, and the one
// before it afterwards.
struct working_directory {
    std::string previous;

    explicit working_directory(const std::string &directory);
    ~working_directory();
    working_directory(const working_directory &) = delete;
    working_directory &operator=(const working_directory &) = delete;
};
