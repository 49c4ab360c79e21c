// File names: Latin-1 in the library, UTF-8 on disk.  The conversion both
// ways, and every place a file reference's name meets the file system:
// opening (in place and beside a saved game), the exists test and the
// overwrite question, deleting, and temporary files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "glk/core/disk_name.h"
#include "glk/core/fileref.h"
#include "glk/dispatch/dispatch.h"
#include "tests/glk/core/fileref_fakes.h"
#include "tests/glk/core/fileref_scratch.h"
#include "tests/support/temp_directory.h"

namespace {

std::string taken(char *text) {
    std::string copy = text ? text : "(null)";
    std::free(text);
    return copy;
}

std::string to_disk(const std::string &name) { return taken(disk_name(name.c_str())); }

std::string from_disk(const std::string &disk, bool *whole) {
    return taken(name_from_disk(disk.c_str(), whole));
}

TEST(DiskNames, NamesFromDiskAreLatin1OrMarkedAsNotWhole) {
    const struct {
        const char *disk;
        const char *name;
        bool whole;
    } cases[] = {
        {"plain.sav", "plain.sav", true},
        {"caf\xc3\xa9", "caf\xe9", true},
        {"\xc2\x80\xc3\xbf", "\x80\xff", true},          // both ends of Latin-1 above ASCII
        {"\xc4\x80", "?", false},                          // U+0100, the first beyond
        {"\xe6\x97\xa5.sav", "?.sav", false},              // a CJK character
        {"\xf0\x9f\x98\x80", "?", false},                  // beyond the BMP
        {"caf\xe9", "caf?", false},                        // a Latin-1 byte on disk
        {"\xc3", "?", false},                              // cut short at the end
        {"\xc3(", "?(", false},                            // no continuation byte
        {"\xc1\xa9", "??", false},                         // overlong é
        {"\xc0\x80", "??", false},                         // overlong NUL
        {"\xe0\x80\xaf", "???", false},                    // overlong "/"
        {"\xed\xa0\x80", "???", false},                    // a surrogate
        {"\xf4\x90\x80\x80", "????", false},               // past U+10FFFF
        {"\x80x\xbf", "?x?", false},                       // stray continuation bytes
        {"", "", true},
    };
    for (const auto &c : cases) {
        bool whole = !c.whole;
        EXPECT_EQ(from_disk(c.disk, &whole), c.name) << c.disk;
        EXPECT_EQ(whole, c.whole) << c.disk;
    }
}

TEST(DiskNames, EveryLatin1CharacterGoesToUtf8AndBack) {
    for (int ch = 1; ch < 256; ch++) {
        const std::string name = std::string("a") + char(ch) + "z";
        const std::string disk = to_disk(name);
        const std::string expected =
            ch < 0x80 ? name
                      : std::string("a") + char(0xC0 | (ch >> 6)) + char(0x80 | (ch & 0x3F)) + "z";
        EXPECT_EQ(disk, expected) << ch;
        bool whole = false;
        EXPECT_EQ(from_disk(disk, &whole), name) << ch;
        EXPECT_TRUE(whole) << ch;
    }
}

// In a fresh working directory: what each kind of file reference leaves on
// disk, and that the library finds it again under its Latin-1 name.
struct NamesOnDisk : FilerefScratch {
    static std::vector<std::string> entries(const std::string &path) {
        std::vector<std::string> names;
        if (DIR *d = opendir(path.c_str())) {
            while (const dirent *e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static void write(frefid_t fref, const char *text) {
        strid_t str = glk_stream_open_file(fref, filemode_Write, 0);
        ASSERT_NE(str, nullptr);
        glk_put_string_stream(str, const_cast<char *>(text));
        glk_stream_close(str, nullptr);
    }
};

TEST_F(NamesOnDisk, FilesAreWrittenFoundReadAndDeletedUnderUtf8Names) {
    const struct {
        const char *how;
        glui32 usage;
        const char *name;  // typed at the prompt, or given by the story
        const char *disk;  // the one file that must appear
    } cases[] = {
        // Saved games go through a temporary file renamed over the target.
        {"prompt", fileusage_SavedGame, "caf\xe9.sav", "caf\xc3\xa9.sav"},
        {"prompt", fileusage_Transcript | fileusage_TextMode, "\xdc" "ber.scr", "\xc3\x9c" "ber.scr"},
        {"story", fileusage_Data, "na\xefve", "na\xc3\xafve.glkdata"},
        {"story", fileusage_SavedGame, "\xe0" "bient\xf4t", "\xc3\xa0" "bient\xc3\xb4t.glksave"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frefid_t fref;
        if (std::string(c.how) == "prompt") {
            gLineAnswer = c.name;
            fref = glk_fileref_create_by_prompt(c.usage, filemode_Write, 0);
        } else {
            fref = glk_fileref_create_by_name(c.usage, const_cast<char *>(c.name), 0);
        }
        ASSERT_NE(fref, nullptr);
        write(fref, "text");
        EXPECT_EQ(entries(dir), std::vector<std::string>{c.disk});
        EXPECT_EQ(file_contents(c.disk), "text");
        EXPECT_EQ(glk_fileref_does_file_exist(fref), 1u);

        strid_t str = glk_stream_open_file(fref, filemode_Read, 0);
        ASSERT_NE(str, nullptr);
        EXPECT_EQ(glk_get_char_stream(str), 't');
        glk_stream_close(str, nullptr);

        glk_fileref_delete_file(fref);
        EXPECT_EQ(entries(dir), std::vector<std::string>{});
        EXPECT_EQ(glk_fileref_does_file_exist(fref), 0u);
    }
    EXPECT_TRUE(gFilerefErrors.empty());
}

TEST_F(NamesOnDisk, TheOverwriteQuestionFindsTheUtf8File) {
    std::ofstream("caf\xc3\xa9.sav") << "old";
    gLineAnswer = "caf\xe9.sav";
    gKeys = {'n'};
    EXPECT_EQ(glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_Write, 0), nullptr);
    EXPECT_EQ(gKeyPrompts, std::vector<std::string>{"Overwrite \"caf\xe9.sav\"? [y/n] "});
    // A file under the Latin-1 bytes themselves is another file.
    std::remove("caf\xc3\xa9.sav");
    std::ofstream("caf\xe9.sav") << "other";
    gKeyPrompts.clear();
    frefid_t fref = glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_Write, 0);
    EXPECT_TRUE(gKeyPrompts.empty());
    ASSERT_NE(fref, nullptr);
    EXPECT_EQ(glk_fileref_does_file_exist(fref), 0u);
}

TEST_F(NamesOnDisk, TemporaryFilesLiveInTheirDirectoryAsItIsOnDisk) {
    const std::string latin = dir + "/tmp-\xe9", utf8 = dir + "/tmp-\xc3\xa9";
    ASSERT_EQ(mkdir(utf8.c_str(), 0700), 0);
    setenv("TMPDIR", utf8.c_str(), 1);
    frefid_t fref = glk_fileref_create_temp(fileusage_Data, 0);
    ASSERT_NE(fref, nullptr);
    EXPECT_EQ(std::string(fref->name).rfind(latin + "/vell-", 0), 0u) << fref->name;
    EXPECT_EQ(entries(utf8).size(), 1u);
    EXPECT_EQ(glk_fileref_does_file_exist(fref), 1u);

    // A directory that Latin-1 cannot name is passed over for /tmp.
    const std::string beyond = dir + "/\xe6\x97\xa5";
    ASSERT_EQ(mkdir(beyond.c_str(), 0700), 0);
    setenv("TMPDIR", beyond.c_str(), 1);
    frefid_t elsewhere = glk_fileref_create_temp(fileusage_Data, 0);
    unsetenv("TMPDIR");
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(std::string(elsewhere->name).rfind("/tmp/vell-", 0), 0u) << elsewhere->name;
    EXPECT_TRUE(entries(beyond).empty());
    glk_fileref_delete_file(elsewhere);
    EXPECT_EQ(glk_fileref_does_file_exist(elsewhere), 0u);
}

}  // namespace
