// File streams on real files: modes, reading and writing, positions, the
// direction change of ReadWrite, line reads, closing at exit, saved games
// that replace their old file only when written whole, and story names that
// do not follow links.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "glk/core/event.h"
#include "glk/core/fileref.h"
#include "glk/core/stream_record.h"
#include "glk/core/stream_store.h"
#include "tests/glk/core/streams_fakes.h"
#include "tests/support/temp_directory.h"

namespace {

class FileStream : public ::testing::Test {
protected:
    temp_directory scratch{"vell-streams"};
    std::string dir = scratch.path;
    std::string path;
    fileref_record fileref{};

    void SetUp() override {
        streams_reset();
        ASSERT_FALSE(dir.empty());
        std::string fileTemplate = dir + "/fileXXXXXX";
        std::vector<char> name(fileTemplate.begin(), fileTemplate.end());
        name.push_back('\0');
        int fd = mkstemp(name.data());
        ASSERT_GE(fd, 0);
        close(fd);
        path = name.data();
        use(path, 0);
    }
    void TearDown() override { streams_reset(); }
    void use(const std::string &name, glui32 textmode) {
        name_copy.assign(name.begin(), name.end());
        name_copy.push_back('\0');
        fileref.magic = kFilerefMagic;
        fileref.name = name_copy.data();
        fileref.textmode = textmode;
    }
    void write_file(const std::string &contents) {
        std::ofstream(path, std::ios::binary) << contents;
    }

private:
    std::vector<char> name_copy;
};

TEST_F(FileStream, ModeTextsFollowTheTextFlag) {
    struct Case {
        glui32 fmode;
        glui32 textmode;
        const char *text;
    };
    const Case cases[] = {
        {filemode_Write, 0, "wb"},      {filemode_Read, 0, "rb"},
        {filemode_ReadWrite, 0, "r+b"}, {filemode_WriteAppend, 0, "ab"},
        {filemode_Write, 1, "w"},       {filemode_Read, 1, "r"},
        {filemode_ReadWrite, 1, "r+"},  {filemode_WriteAppend, 1, "a"},
        {0, 0, nullptr},                {4, 1, nullptr},
    };
    for (const Case &c : cases) {
        const char *text = stream_file_mode(c.fmode, c.textmode);
        if (!c.text) EXPECT_EQ(text, nullptr) << c.fmode;
        else EXPECT_STREQ(text, c.text) << c.fmode << "/" << c.textmode;
    }
}

// What each mode does to an existing file, and the flags it gives.
TEST_F(FileStream, ModesOpenTruncateAndAppend) {
    struct Case {
        glui32 fmode;
        glui32 readable, writable;
        const char *after; // file contents after writing "XY" at the start
    };
    const Case cases[] = {
        {filemode_Write, 0, 1, "XY"},
        {filemode_Read, 1, 0, "abcd"},
        {filemode_ReadWrite, 1, 1, "XYcd"},
        {filemode_WriteAppend, 0, 1, "abcdXY"},
    };
    for (const Case &c : cases) {
        write_file("abcd");
        strid_t str = glk_stream_open_file(&fileref, c.fmode, 5);
        ASSERT_NE(str, nullptr) << c.fmode;
        EXPECT_EQ(str->kind, stream_kind_file);
        EXPECT_EQ(str->readable, c.readable);
        EXPECT_EQ(str->writable, c.writable);
        EXPECT_EQ(glk_stream_get_rock(str), 5u);
        glk_put_string_stream(str, const_cast<char *>("XY"));
        glk_stream_close(str, nullptr);
        EXPECT_EQ(file_contents(path), c.after) << c.fmode;
    }
    EXPECT_TRUE(gLibraryErrors.empty());
}

TEST_F(FileStream, MissingFilesDirectoriesAndBadModesAreRefused) {
    EXPECT_EQ(glk_stream_open_file(nullptr, filemode_Read, 0), nullptr);
    use(dir + "/missing", 0);
    EXPECT_EQ(glk_stream_open_file(&fileref, filemode_Read, 0), nullptr);
    use(dir, 0);
    for (glui32 mode : {filemode_Read, filemode_Write, filemode_ReadWrite, filemode_WriteAppend})
        EXPECT_EQ(glk_stream_open_file(&fileref, mode, 0), nullptr) << mode;
    use(path, 0);
    EXPECT_EQ(glk_stream_open_file(&fileref, 4, 0), nullptr);
    std::vector<std::string> expected{"stream_open_file: invalid fileref ref."};
    expected.insert(expected.end(), 6, "stream_open_file: unable to open file.");
    EXPECT_EQ(gLibraryErrors, expected);
    EXPECT_EQ(stream_list, nullptr);
}

TEST_F(FileStream, ReadWriteCreatesAMissingFile) {
    use(dir + "/new", 0);
    strid_t str = glk_stream_open_file(&fileref, filemode_ReadWrite, 0);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(glk_get_char_stream(str), -1);
    glk_put_string_stream(str, const_cast<char *>("XY"));
    glk_stream_close(str, nullptr);
    EXPECT_EQ(file_contents(dir + "/new"), "XY");
    EXPECT_TRUE(gLibraryErrors.empty());
}

TEST_F(FileStream, ReadsCountBytesAndEndWithMinusOne) {
    write_file(std::string("a\xff\0z", 4));
    strid_t str = glk_stream_open_file(&fileref, filemode_Read, 0);
    EXPECT_EQ(glk_get_char_stream(str), 'a');
    EXPECT_EQ(glk_get_char_stream(str), 255);
    char out[8];
    EXPECT_EQ(glk_get_buffer_stream(str, out, 8), 2u);  // a short read
    EXPECT_EQ(glk_get_char_stream(str), -1);
    EXPECT_EQ(glk_get_buffer_stream(str, out, 8), 0u);
    EXPECT_EQ(glk_stream_get_position(str), 4u);
    glk_stream_set_position(str, -3, seekmode_End);
    EXPECT_EQ(glk_get_char_stream(str), 255);
    glk_stream_set_position(str, 1, seekmode_Current);
    EXPECT_EQ(glk_get_char_stream(str), 'z');
    glk_stream_set_position(str, 0, 9);  // unknown mode: from the start
    EXPECT_EQ(glk_get_char_stream(str), 'a');
    stream_result_t result{};
    glk_stream_close(str, &result);
    EXPECT_EQ(result.readcount, 7u);
    EXPECT_EQ(result.writecount, 0u);
}

// Reading then writing then reading again on one stream must act at the
// stream's position each time.
TEST_F(FileStream, ReadWriteAlternationKeepsThePosition) {
    write_file("abcdefgh");
    strid_t str = glk_stream_open_file(&fileref, filemode_ReadWrite, 0);
    char out[4];
    EXPECT_EQ(glk_get_buffer_stream(str, out, 2), 2u);
    glk_put_buffer_stream(str, const_cast<char *>("XY"), 2);
    EXPECT_EQ(glk_get_char_stream(str), 'e');
    glk_put_char_stream(str, 'Z');
    EXPECT_EQ(glk_stream_get_position(str), 6u);
    char line[8];
    EXPECT_EQ(glk_get_line_stream(str, line, 8), 2u);
    EXPECT_STREQ(line, "gh");
    glk_stream_close(str, nullptr);
    EXPECT_EQ(file_contents(path), "abXYeZgh");
}

TEST_F(FileStream, LineReadsCountEveryByteIncludingZeros) {
    write_file(std::string("a\0b\nabcdef\nxy", 13));
    strid_t str = glk_stream_open_file(&fileref, filemode_Read, 0);
    char line[16];
    std::memset(line, '#', sizeof line);
    EXPECT_EQ(glk_get_line_stream(str, line, 16), 4u);
    EXPECT_EQ(std::string(line, 6), std::string("a\0b\n\0#", 6));
    EXPECT_EQ(glk_get_line_stream(str, line, 4), 3u);  // limit: three bytes and the zero
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(glk_get_line_stream(str, line, 1), 0u);
    EXPECT_EQ(glk_get_line_stream(str, line, 16), 4u);
    EXPECT_STREQ(line, "def\n");
    EXPECT_EQ(glk_get_line_stream(str, line, 16), 2u);  // last line, no newline
    EXPECT_STREQ(line, "xy");
    EXPECT_EQ(glk_get_line_stream(str, line, 16), 0u);
    stream_result_t result{};
    glk_stream_close(str, &result);
    EXPECT_EQ(result.readcount, 13u);
}

TEST_F(FileStream, ClosingFilesAtExitPutsTheirDataOnDisk) {
    strid_t file = glk_stream_open_file(&fileref, filemode_Write, 0);
    char buf[4];
    strid_t memory = glk_stream_open_memory(buf, 4, filemode_Write, 0);
    glk_stream_set_current(file);
    glk_put_string(const_cast<char *>("saved"));
    EXPECT_EQ(file_contents(path), "");  // still buffered
    streams_close_files();
    EXPECT_EQ(file_contents(path), "saved");
    EXPECT_EQ(stream_list, memory);
    EXPECT_EQ(memory->next, nullptr);
    EXPECT_EQ(glk_stream_get_current(), nullptr);
}

// The names in a folder, so that a temporary file left behind shows.
std::vector<std::string> folder(const std::string &path) {
    std::vector<std::string> names;
    DIR *d = opendir(path.c_str());
    if (!d) return names;
    while (dirent *e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

ino_t inode_of(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A saved game is written beside the old one, which stays whole until the
// new one is complete; a write that fails part-way (here a file-size limit
// in a child process) leaves the old file as it was.  Other usages write in
// place.
TEST_F(FileStream, SavedGameReplacesTheOldFileOnlyWhenWrittenWhole) {
    const std::string old_save(300, 'o');
    write_file(old_save);
    fileref.type = fileusage_SavedGame;
    const ino_t before = inode_of(path);
    strid_t str = glk_stream_open_file(&fileref, filemode_Write, 0);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(stream_store_buffer(str, "NEW", 3), 1u);
    EXPECT_EQ(file_contents(path), old_save);
    glk_stream_close(str, nullptr);
    EXPECT_EQ(file_contents(path), "NEW");
    EXPECT_NE(inode_of(path), before);

    // In a child under a 64-byte file-size limit: the save is refused.
    const auto failing_save = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(4096, 'n');
        strid_t failing = glk_stream_open_file(&fileref, filemode_Write, 0);
        const bool refused = failing && stream_store_buffer(failing, big.data(), 4096) == 0;
        glk_stream_close(failing, nullptr);
        std::_Exit(refused ? 0 : 1);
    };
    EXPECT_EXIT(failing_save(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(file_contents(path), "NEW");
    EXPECT_EQ(folder(dir).size(), 1u);

    fileref.type = fileusage_Data;
    const ino_t data_inode = inode_of(path);
    str = glk_stream_open_file(&fileref, filemode_Write, 0);
    glk_put_string_stream(str, const_cast<char *>("data"));
    glk_stream_close(str, nullptr);
    EXPECT_EQ(file_contents(path), "data");
    EXPECT_EQ(inode_of(path), data_inode);
    EXPECT_TRUE(gLibraryErrors.empty());
}

// At the end of a run that a signal asked for, a saved game still open is
// kept when it was written whole, and gone, the old file left as it was,
// when nothing was written to it or a second signal gave it up, before its
// bytes (then none are written) or after them.  Each case runs in a
// process of its own: giving up lasts for the rest of the run.
TEST_F(FileStream, AtTheEndASavedGameIsKeptOnlyWhenWhole) {
    struct Case {
        const char *name;
        bool written, given_up_before, given_up_after, kept;
    };
    const Case cases[] = {
        {"written whole", true, false, false, true},
        {"never written", false, false, false, false},
        {"given up before its bytes", true, true, false, false},
        {"given up after its bytes", true, false, true, false},
    };
    const std::string bytes(40 << 20, 'n');  // more than two pieces
    for (const Case &c : cases) {
        write_file("old");
        fileref.type = fileusage_SavedGame;
        const auto end_of_run = [&] {
            strid_t str = glk_stream_open_file(&fileref, filemode_Write, 0);
            if (c.given_up_before) event_end_request(SIGTERM, true);
            const glui32 stored = c.written ? stream_store_buffer(str, bytes.data(), glui32(bytes.size())) : 0;
            if (c.given_up_after) event_end_request(SIGTERM, true);
            streams_close_files();
            std::_Exit(stored == (c.written && !c.given_up_before) ? 0 : 1);
        };
        EXPECT_EXIT(end_of_run(), testing::ExitedWithCode(0), "") << c.name;
        EXPECT_TRUE(c.kept ? file_contents(path) == bytes : file_contents(path) == "old") << c.name;
        EXPECT_EQ(folder(dir).size(), 1u) << c.name << ": a temporary file was left behind";
    }
}

// The player's name for a saved game may be a link: the file it leads to is
// replaced, keeps its permissions, and the link stays a link.
TEST_F(FileStream, SavedGameThroughALinkReplacesTheFileItLeadsTo) {
    write_file("old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const std::string link = dir + "/link.sav";
    ASSERT_EQ(symlink(path.substr(dir.size() + 1).c_str(), link.c_str()), 0);
    use(link, 0);
    fileref.type = fileusage_SavedGame;
    strid_t str = glk_stream_open_file(&fileref, filemode_Write, 0);
    ASSERT_NE(str, nullptr);
    glk_put_string_stream(str, const_cast<char *>("new"));
    glk_stream_close(str, nullptr);
    EXPECT_EQ(file_contents(path), "new");
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folder(dir).size(), 2u);
}

// A name the story chose never reaches through a link, in any mode or
// usage; the same link typed by the player is followed.
TEST_F(FileStream, StoryNamesDoNotFollowLinks) {
    write_file("secret");
    const std::string link = dir + "/victim.glkdata";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    use(link, 0);
    fileref.story_named = 1;
    for (glui32 usage : {fileusage_Data, fileusage_SavedGame})
        for (glui32 mode : {filemode_Write, filemode_Read, filemode_ReadWrite, filemode_WriteAppend}) {
            fileref.type = usage;
            EXPECT_EQ(glk_stream_open_file(&fileref, mode, 0), nullptr) << usage << "/" << mode;
        }
    EXPECT_EQ(file_contents(path), "secret");
    fileref.story_named = 0;
    fileref.type = fileusage_Data;
    strid_t str = glk_stream_open_file(&fileref, filemode_Read, 0);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(glk_get_char_stream(str), 's');
    glk_stream_close(str, nullptr);
}

TEST_F(FileStream, PathnameOpensReadOnlyAndQuietly) {
    write_file("story");
    EXPECT_EQ(stream_open_pathname((dir + "/missing").c_str(), 0, 0), nullptr);
    EXPECT_EQ(stream_open_pathname(dir.c_str(), 0, 0), nullptr);
    EXPECT_EQ(stream_open_pathname(nullptr, 0, 0), nullptr);
    EXPECT_TRUE(gLibraryErrors.empty());

    strid_t str = stream_open_pathname(path.c_str(), 0, 3);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(str->readable, 1u);
    EXPECT_EQ(str->writable, 0u);
    EXPECT_EQ(str->rock, 3u);
    glk_put_char_stream(str, 'X');
    char out[8];
    EXPECT_EQ(glk_get_buffer_stream(str, out, 8), 5u);
    glk_stream_close(str, nullptr);
    EXPECT_EQ(file_contents(path), "story");
}

}  // namespace
