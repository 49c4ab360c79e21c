// Capture files: exclusive creation of the first free name, UTF-8 rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "drivers/curses/text_capture.h"

namespace fs = std::filesystem;

namespace {
// Each test runs with the working directory set to a fresh temporary directory named after the
// process id, so the capture names tried are relative to it and start out free.
struct CaptureFiles : testing::Test {
    void SetUp() override {
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("vell-capture-" + std::to_string(getpid()));
        // Removing first clears files left by an earlier run that had the same process id, since
        // they would otherwise hold capture names.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        // The old directory is restored before the removal, so the test never ends inside a
        // deleted directory.
        fs::current_path(old);
        fs::remove_all(dir);
    }
    static std::string read(const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path old, dir;
};
}  // namespace

// Name 0 is a plain file and name 1 a symbolic link; both count as taken, and the target's text
// must stay unchanged. Rows are code points written as UTF-8, each row ending in a newline with
// trailing spaces kept.
TEST_F(CaptureFiles, TakesTheFirstFreeNameAndNeverFollowsALink) {
    std::ofstream("scr00000.txt") << "kept";
    std::ofstream("target") << "target text";
    fs::create_symlink("target", "scr00001.txt");
    int32_t counter = 0;
    std::string name;
    std::FILE *f = capture_file_create(&counter, &name);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(capture_write_rows(f, {{'a', 0xA7, 'b'}, {0x263C, ' ', ' '}}));
    std::fclose(f);
    EXPECT_EQ(name, "scr00002.txt");
    // The counter ends one past the number used: 2 was taken, so 3.
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(read("scr00002.txt"), "a\xC2\xA7" "b\n\xE2\x98\xBC  \n");
    EXPECT_EQ(read("scr00000.txt"), "kept");
    EXPECT_EQ(read("target"), "target text");

    // Numbers already passed are not tried again in the same run.
    fs::remove("scr00000.txt");
    // The counter is now 3, so the freed name 0 is skipped.
    f = capture_file_create(&counter, &name);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(name, "scr00003.txt");
}

// 99999 is the last name; once the counter passes it, or when that file already exists, creation
// returns null.
TEST_F(CaptureFiles, LastNameThenNothing) {
    int32_t counter = 99998;
    std::ofstream("scr99998.txt") << "";
    std::string name;
    std::FILE *f = capture_file_create(&counter, &name);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(name, "scr99999.txt");
    EXPECT_EQ(capture_file_create(&counter), nullptr);
    counter = 99999;
    EXPECT_EQ(capture_file_create(&counter), nullptr);   // scr99999.txt exists now
}

// With read and execute only, creation fails; the counter moves past the one name tried and no
// further. Root skips the test because the permissions would not stop it.
TEST_F(CaptureFiles, UnwritableDirectoryGivesUp) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    int32_t counter = 0;
    EXPECT_EQ(capture_file_create(&counter), nullptr);
    EXPECT_EQ(counter, 1);
    // Write permission is given back so that TearDown can remove the directory.
    fs::permissions(dir, fs::perms::owner_all);
}
