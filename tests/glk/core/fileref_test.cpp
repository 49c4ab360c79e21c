// File references: story-supplied names, the list and its registry calls,
// existence through links, temporary files, refusals, and the file-name
// prompt with its texts, extensions, default name and overwrite question.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "glk/core/fileref.h"
#include "glk/core/prompt_file.h"
#include "glk/dispatch/dispatch.h"
#include "tests/glk/core/fileref_fakes.h"
#include "tests/glk/core/fileref_scratch.h"

namespace {

// touch makes a one-byte file; byName creates a story-named fileref, casting away const because
// the Glk call takes a plain char pointer.
struct Filerefs : FilerefScratch {
    static void touch(const std::string &path) { std::ofstream(path) << "x"; }
    frefid_t byName(const std::string &name, glui32 usage = fileusage_Data, glui32 rock = 0) {
        return glk_fileref_create_by_name(usage, const_cast<char *>(name.c_str()), rock);
    }
};

// A story's names stay in the working directory and get the extension of
// their usage, so that they can meet neither the player's files nor the
// settings file.
TEST_F(Filerefs, StoryNamesStayInTheWorkingDirectory) {
    struct Case {
        std::string name;
        glui32 usage;
        std::string expected;
    };
    // Worked examples: a slash, a leading dot and the control bytes tested here (0x07, tab, 0x7F,
    // newline, 0x85, 0x9B) become dashes, while 0xE9 and backslash stay; ".." becomes "-." before
    // its extension; an empty name becomes X; a saved-game name already ending in .glksave keeps
    // it, other names get .glksave, .txt or .glkdata by usage; 300 letters keep 247, since 247
    // plus the eight of .glkdata is 255.
    const Case cases[] = {
        {"a/b", fileusage_Data, "a-b.glkdata"},
        {"", fileusage_Data, "X.glkdata"},
        {"/etc/passwd", fileusage_Data, "-etc-passwd.glkdata"},
        {".bashrc", fileusage_Data, "-bashrc.glkdata"},
        {"..", fileusage_Data, "-..glkdata"},
        {"mid.dle.txt", fileusage_Data | fileusage_TextMode, "mid.dle.txt.glkdata"},
        {"back\\slash", fileusage_Data, "back\\slash.glkdata"},
        {"bell\x07tab\tdel\x7f" "end", fileusage_Data, "bell-tab-del-end.glkdata"},
        {"new\nline", fileusage_Data, "new-line.glkdata"},
        {"c1\x85" "x\x9b" "y", fileusage_Data, "c1-x-y.glkdata"},
        {"caf\xe9", fileusage_Data, "caf\xe9.glkdata"},
        {"glk.cfg", fileusage_Data, "glk.cfg.glkdata"},
        {"castle.sav", fileusage_SavedGame, "castle.sav.glksave"},
        {"castle.glksave", fileusage_SavedGame, "castle.glksave"},
        {"play", fileusage_Transcript | fileusage_TextMode, "play.txt"},
        {"commands", fileusage_InputRecord, "commands.txt"},
        {"odd", 7, "odd.glkdata"},
        {std::string(300, 'a'), fileusage_Data, std::string(247, 'a') + ".glkdata"},
    };
    for (const Case &c : cases) {
        frefid_t fref = byName(c.name, c.usage);
        ASSERT_NE(fref, nullptr) << c.name;
        EXPECT_EQ(std::string(fref->name), c.expected) << c.name;
        // story_named marks the name as the story's; file streams refuse to follow a link for such
        // a name.
        EXPECT_EQ(fref->story_named, 1u) << c.name;
    }
    EXPECT_TRUE(gFilerefErrors.empty());
}

TEST_F(Filerefs, RecordsKeepUsageRockAndListOrder) {
    std::vector<std::pair<bool, glui32>> registry;
    // A static pointer, because the lambdas must convert to plain function pointers and so cannot
    // capture registry.
    static std::vector<std::pair<bool, glui32>> *calls;
    calls = &registry;
    dispatch_set_object_registry(
        [](void *, glui32 objclass) {
            calls->push_back({true, objclass});
            dispatch_rock rock;
            // Registrations are numbered 701, 702, 703 in creation order, so save, the second,
            // gets 702.
            rock.num = 700 + glui32(calls->size());
            return rock;
        },
        [](void *, glui32 objclass, dispatch_rock rock) { calls->push_back({false, objclass + rock.num}); });

    frefid_t data = byName("d", fileusage_Data | fileusage_TextMode, 11);
    frefid_t save = byName("s", fileusage_SavedGame, 12);
    // The copy takes save's name and story flag but its own usage, text mode and rock.
    frefid_t copy = glk_fileref_create_from_fileref(fileusage_Transcript | fileusage_TextMode, save, 13);
    ASSERT_TRUE(data && save && copy);
    // type holds the usage without the text-mode bit: fileusage_Data | fileusage_TextMode gives
    // type 0 and textmode 1.
    EXPECT_EQ(data->type, 0u);
    EXPECT_EQ(data->textmode, 1u);
    EXPECT_EQ(save->type, 1u);
    EXPECT_EQ(save->textmode, 0u);
    EXPECT_EQ(std::string(copy->name), "s.glksave");
    EXPECT_EQ(copy->story_named, 1u);
    EXPECT_EQ(copy->type, 2u);
    EXPECT_EQ(copy->textmode, 1u);
    EXPECT_EQ(glk_fileref_get_rock(copy), 13u);
    EXPECT_EQ(data->magic, kFilerefMagic);

    glui32 rock = 0;
    // Iteration starts at the newest record and walks to the oldest, writing each rock when a
    // pointer is given; past the last it yields null and sets the rock to 0.
    EXPECT_EQ(glk_fileref_iterate(nullptr, &rock), copy);
    EXPECT_EQ(rock, 13u);
    EXPECT_EQ(glk_fileref_iterate(copy, &rock), save);
    EXPECT_EQ(glk_fileref_iterate(save, nullptr), data);
    EXPECT_EQ(glk_fileref_iterate(data, &rock), nullptr);
    EXPECT_EQ(rock, 0u);

    EXPECT_EQ(fileref_dispatch_rock(save)->num, 702u);
    glk_fileref_destroy(save);
    // Destroying save unlinks it, so its two neighbours now point at each other.
    EXPECT_EQ(glk_fileref_iterate(copy, nullptr), data);
    EXPECT_EQ(data->prev, copy);
    const std::vector<std::pair<bool, glui32>> expected = {
        {true, 2}, {true, 2}, {true, 2}, {false, 2 + 702}};
    EXPECT_EQ(registry, expected);
}

TEST_F(Filerefs, ExistenceFollowsLinksAndIgnoresDirectories) {
    touch("plain");
    ASSERT_EQ(mkdir("folder", 0700), 0);
    ASSERT_EQ(symlink("plain", "to-plain"), 0);
    ASSERT_EQ(symlink("folder", "to-folder"), 0);
    ASSERT_EQ(symlink("nothing", "dangling"), 0);
    const std::pair<const char *, glui32> cases[] = {
        {"plain", 1}, {"to-plain", 1}, {"folder", 0}, {"to-folder", 0}, {"dangling", 0}, {"missing", 0},
    };
    // Only the two names reaching the regular file count; a directory, a link to one, a dangling
    // link and a missing name do not.
    for (auto [name, exists] : cases)
        EXPECT_EQ(glk_fileref_does_file_exist(fileref_create_record(name, 0, 0)), exists) << name;
    frefid_t device = fileref_create_record("/dev/null", 0, 0);
    // A device counts as absent too, although it exists.
    EXPECT_EQ(glk_fileref_does_file_exist(device), 0u);

    // The link goes, its target stays.
    glk_fileref_delete_file(fileref_create_record("to-plain", 0, 0));
    EXPECT_EQ(access("plain", F_OK), 0);
    EXPECT_NE(access("to-plain", F_OK), 0);
    glk_fileref_delete_file(fileref_create_record("plain", 0, 0));
    EXPECT_NE(access("plain", F_OK), 0);
}

TEST_F(Filerefs, TemporaryFilesAreFreshAndOurOwn) {
    // TMPDIR chooses the folder, and is unset at once so later tests do not inherit it.
    setenv("TMPDIR", dir.c_str(), 1);
    frefid_t a = glk_fileref_create_temp(fileusage_Data | fileusage_TextMode, 5);
    frefid_t b = glk_fileref_create_temp(fileusage_SavedGame, 6);
    unsetenv("TMPDIR");
    ASSERT_TRUE(a && b);
    EXPECT_NE(std::string(a->name), std::string(b->name));
    EXPECT_EQ(std::string(a->name).rfind(dir + "/", 0), 0u);
    struct stat info;
    ASSERT_EQ(stat(a->name, &info), 0);
    // The file is already on disk, with owner-only permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(glk_fileref_does_file_exist(a), 1u);
    EXPECT_EQ(a->textmode, 1u);
    EXPECT_EQ(glk_fileref_get_rock(b), 6u);

    setenv("TMPDIR", (dir + "/no-such-folder").c_str(), 1);
    // An unusable folder gives null and the single error checked below.
    EXPECT_EQ(glk_fileref_create_temp(0, 0), nullptr);
    unsetenv("TMPDIR");
    EXPECT_EQ(gFilerefErrors, std::vector<std::string>{"fileref_create_temp: unable to create fileref."});
}

TEST_F(Filerefs, NullReferencesAreRefused) {
    EXPECT_EQ(glk_fileref_create_from_fileref(0, nullptr, 0), nullptr);
    glk_fileref_destroy(nullptr);
    EXPECT_EQ(glk_fileref_get_rock(nullptr), 0u);
    EXPECT_EQ(glk_fileref_does_file_exist(nullptr), 0u);
    glk_fileref_delete_file(nullptr);
    const std::vector<std::string> expected = {
        "fileref_create_from_fileref: invalid ref", "fileref_destroy: invalid ref",
        "fileref_get_rock: invalid ref.", "fileref_does_file_exist: invalid ref",
        "fileref_delete_file: invalid ref"};
    EXPECT_EQ(gFilerefErrors, expected);
}

TEST_F(Filerefs, PromptTextsAndExtensionsFollowUsageAndMode) {
    struct Case {
        glui32 usage, fmode;
        const char *prompt, *initial;
    };
    // The mode picks the verb: Read says load, every other mode store. The usage picks the
    // extension on the offered default: .sav for saved games even in text mode, .scr, .rec, and
    // .dat or .txt for data by text mode; usage 7 is treated as data.
    const Case cases[] = {
        {fileusage_SavedGame, filemode_Write, "Enter saved game to store: ", "RUN.sav"},
        {fileusage_SavedGame, filemode_Read, "Enter saved game to load: ", "RUN.sav"},
        {fileusage_SavedGame | fileusage_TextMode, filemode_ReadWrite, "Enter saved game to store: ", "RUN.sav"},
        {fileusage_Transcript | fileusage_TextMode, filemode_WriteAppend, "Enter transcript file to store: ", "RUN.scr"},
        {fileusage_InputRecord | fileusage_TextMode, filemode_Write, "Enter command record to store: ", "RUN.rec"},
        {fileusage_Data, filemode_Read, "Enter data file to load: ", "RUN.dat"},
        {fileusage_Data | fileusage_TextMode, filemode_Write, "Enter data file to store: ", "RUN.txt"},
        {7, filemode_Write, "Enter data file to store: ", "RUN.dat"},
    };
    // Cancelling every prompt records its texts without creating anything.
    gLineCancelled = true;
    for (const Case &c : cases) {
        default_name_set("RUN");
        gLinePrompts.clear();
        EXPECT_EQ(glk_fileref_create_by_prompt(c.usage, c.fmode, 0), nullptr);
        ASSERT_EQ(gLinePrompts.size(), 1u);
        EXPECT_EQ(gLinePrompts[0].prompt, c.prompt);
        EXPECT_EQ(gLinePrompts[0].initial, c.initial);
        // The answer may hold up to 255 characters.
        EXPECT_EQ(gLinePrompts[0].capacity, 255);
    }
    EXPECT_TRUE(gFilerefErrors.empty());  // a cancelled prompt is silent
}

TEST_F(Filerefs, TheAnswerIsTrimmedAndBecomesTheDefault) {
    default_name_set("RUN");
    // Spaces and the trailing CR LF are trimmed; the accepted name, without its extension, becomes
    // the default, so the next transcript prompt offers game.scr.
    gLineAnswer = "  game.sav  \r\n";
    frefid_t fref = glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_Write, 3);
    ASSERT_NE(fref, nullptr);
    EXPECT_EQ(std::string(fref->name), "game.sav");
    EXPECT_EQ(fref->type, 1u);
    EXPECT_EQ(glk_fileref_get_rock(fref), 3u);

    gLineCancelled = true;
    glk_fileref_create_by_prompt(fileusage_Transcript, filemode_Write, 0);
    EXPECT_EQ(gLinePrompts.back().initial, "game.scr");

    // A path is the player's own; only its last component loses its extension.
    gLineCancelled = false;
    gLineAnswer = "sub.dir/save";
    fref = glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_Read, 0);
    ASSERT_NE(fref, nullptr);
    // The dot in the folder name is left alone: the last component has no extension, so the
    // default is the whole path.
    EXPECT_EQ(std::string(fref->name), "sub.dir/save");
    EXPECT_EQ(std::string(default_name), "sub.dir/save");
    gLineAnswer = "/home/u/my.games/save.sav";
    glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_Read, 0);
    // Only the .sav on the last component is dropped; the dot in my.games stays.
    EXPECT_EQ(std::string(default_name), "/home/u/my.games/save");

    // Answers that are empty after trimming give null without an error.
    for (const char *blank : {"", "   ", " \r\n"}) {
        gLineAnswer = blank;
        EXPECT_EQ(glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_Write, 0), nullptr);
    }
    EXPECT_TRUE(gFilerefErrors.empty());
}

TEST_F(Filerefs, OverwritingAnExistingFileIsConfirmed) {
    touch("game.sav");
    default_name_set("before");
    gLineAnswer = "game.sav";
    const std::string question = "Overwrite \"game.sav\"? [y/n] ";

    // x and 0xFFFF are not answers, so the question is asked again; Y accepts, three questions in
    // all, and the default becomes game.
    gKeys = {'x', 0xFFFF, 'Y'};
    EXPECT_NE(glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_Write, 0), nullptr);
    EXPECT_EQ(gKeyPrompts, std::vector<std::string>(3, question));
    EXPECT_EQ(std::string(default_name), "game");

    for (int no : {int('n'), int('N'), 27, 7}) {
        default_name_set("before");
        // Each refusing key, after a q that is not an answer, makes the call give null and leaves
        // the default as it was, appending included.
        gKeys = {'q', no};
        EXPECT_EQ(glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_WriteAppend, 0), nullptr) << no;
        EXPECT_EQ(std::string(default_name), "before");
    }

    // Nothing to ask when reading, or when the name is a directory.
    gKeyPrompts.clear();
    // Reading an existing file, and writing to a name that is a directory, ask nothing.
    EXPECT_NE(glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_Read, 0), nullptr);
    ASSERT_EQ(mkdir("folder.sav", 0700), 0);
    gLineAnswer = "folder.sav";
    EXPECT_NE(glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_Write, 0), nullptr);
    EXPECT_TRUE(gKeyPrompts.empty());
}

TEST_F(Filerefs, LongNamesFitTheAnswerAndTheQuestion) {
    default_name_set(std::string(300, 'n').c_str());
    // The default is cut to 255 characters, and the offer keeps 251 of them so that .sav still
    // fits in 255.
    EXPECT_EQ(std::string(default_name), std::string(255, 'n'));
    gLineCancelled = true;
    glk_fileref_create_by_prompt(fileusage_SavedGame, filemode_Write, 0);
    EXPECT_EQ(gLinePrompts.back().initial, std::string(251, 'n') + ".sav");

    gLineCancelled = false;
    const std::string name(250, 'q');
    touch(name);
    gLineAnswer = name;
    gKeys = {'y'};
    EXPECT_NE(glk_fileref_create_by_prompt(fileusage_Data, filemode_Write, 0), nullptr);
    // The question holds the whole 250-character name, 270 characters in all, so it is not cut to
    // the answer's limit.
    EXPECT_EQ(gKeyPrompts.back(), "Overwrite \"" + name + "\"? [y/n] ");
    EXPECT_EQ(std::string(default_name), name);
}

}  // namespace
