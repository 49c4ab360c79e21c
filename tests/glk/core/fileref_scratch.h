// The file-reference tests' fixture: each test in a fresh working directory
// of its own, with every file reference and recorded prompt cleared before
// and after, so that no test sees another's files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/glk/core/fileref_fakes.h"
#include "tests/support/temp_directory.h"

struct FilerefScratch : testing::Test {
    temp_directory scratch{"vell-fileref"};
    std::string dir = scratch.path;
    working_directory inside{dir};
    void SetUp() override {
        ASSERT_FALSE(inside.previous.empty());
        fileref_fakes_reset();
    }
    void TearDown() override { fileref_fakes_reset(); }
};
