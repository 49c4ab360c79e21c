// The public Glulx conformance story glulxercise.ulx, one group per test
// case.  Each group runs in a child process (a fatal error ends the whole
// process) with the real VM and library on the fake screen: the child types
// the group's name, answers the pager with spaces, and when the story asks
// for the next command reads the group's last line from the screen.  The
// pages it saw go to stderr, then "RESULT: " and that line; the child exits
// 0 only for "Passed.".  Every group the story offers is listed below: those
// that must pass, those it skips for features this VM lacks, and those that
// do not apply here, with the reason.
//
// Skipped when the story is absent (../shared/stories from the project root).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "programs/common/program_entry.h"
#include "programs/classic/text_build.h"
#include "tests/support/fake_screen.h"
#include "tests/support/temp_directory.h"

namespace {

// Groups this VM must pass.
const char *const kApplicableGroups[] = {
    "operand",   "arith",   "bigmul",  "comvar",  "comarith", "bitwise",   "shift",
    "trunc",     "extend",  "aload",   "astore",  "arraybit", "call",      "callstack",
    "jump",      "jumpform", "compare", "stack",  "gestalt",  "throw",     "streamnum",
    "ramstring", "iosys2",  "iosys3",  "search",  "undo",     "multiundo", "restore",
    "verify",    "protect", "memsize", "safari5",
};

// Groups for features this VM does not have: the story asks gestalt, is told
// no, skips its checks and reports "Passed.".  A wrong gestalt answer would
// run them and fail.
const char *const kSkippedGroups[] = {
    "mzero",       "mcopy",      "extundo",     "heap",       "undoheap",
    "floatconv",   "floatarith", "floatmod",    "floatround", "floatexp",
    "floattrig",   "floatatan2", "fjumpform",   "fjump",      "fcompare",
    "fprint",      "doubleconv", "doublearith", "doubleround", "doubleexp",
    "doublemod",   "doubletrig", "doubleatan2", "doublejump", "doublecomp",
    "doublehypot", "doubleprint",
};

// Groups that do not apply, each with how it ends here and why.
struct unmet_group {
    const char *name;
    int status;          // the child's exit status (1: fatal error, 3: failed checks)
    const char *output;  // what its output must show
    const char *reason;
};

const unmet_group kUnmetGroups[] = {
    {"strings", 1, "Unknown string table node type", "Unicode strings"},
    {"iosys", 1, "Unknown Glk function", "Unicode output through Glk"},
    {"glk", 1, "Unknown Glk function", "newer Glk functions"},
    {"gidispa", 1, "Unknown Glk function", "a Unicode memory stream"},
    {"acceleration", 1, "Illegal instruction", "accelerated functions"},
    // The story's own string table holds a Unicode string node (type 5),
    // which this VM refuses.
    {"filter", 1, "Unknown string table node type", "the story's Unicode string node"},
    {"nullio", 1, "Unknown string table node type", "the story's Unicode string node"},
    // `random 0` answers 0 here, not a full-range value.
    {"random", 3, "Random 0: 0=[0-9]+ \\(should be in", "random 0 yields 0"},
    {"nonrandom", 3, "Sequences different: 0 \\(should be 1 FAIL\\)", "random 0 yields 0"},
    // `restoreundo` keeps the current memory size, so the group then reads
    // past EndMem.
    {"undomemsize", 1, "Out-of-bounds memory access", "restoreundo keeps the memory size"},
    // `restart` empties the undo store.
    {"undorestart", 3, "Undo failed \\(1\\)! Exiting\\.", "restart empties the undo store"},
};

void PrintTo(const unmet_group &group, std::ostream *out) { *out << group.name; }

std::string story_path() {
    const char *source = std::getenv("VELL_SOURCE_DIR");
    std::string root = source ? source : VELL_PROJECT_DIR;
    return root + "/../shared/stories/glulxercise.ulx";
}

bool story_present() {
    struct stat info;
    return stat(story_path().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string trim_right(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void print_screen() {
    for (int32_t row = 0; row < fake_screen().rows; row++)
        std::fprintf(stderr, "|%s\n", trim_right(fake_screen_row_text(row)).c_str());
    std::fprintf(stderr, "---\n");
}

struct group_run {
    std::string group;
    int commands_typed = 0;
};

group_run sRun;

void finish(const std::string &result) {
    std::fprintf(stderr, "RESULT: %s\n", result.c_str());
    std::fflush(stderr);
    std::_Exit(result == "Passed." ? 0 : 3);
}

void type_line(const std::string &text) {
    for (char c : text) fake_screen_push_key((unsigned char)c);
    fake_screen_push_key(13);
}

// The row of the command prompt the story shows last, or -1.
int32_t last_prompt_row() {
    for (int32_t row = fake_screen().rows - 1; row >= 0; row--)
        if (trim_right(fake_screen_row_text(row)) == ">") return row;
    return -1;
}

// The story waits for a key: the pager's, or the next command's.
void answer_key() {
    if (!fake_screen().keys.empty()) return;
    print_screen();
    if (trim_right(fake_screen_row_text(fake_screen().rows - 1)).find("[MORE") !=
        std::string::npos) {
        fake_screen_push_key(' ');
        return;
    }
    if (sRun.commands_typed++ == 0) {
        type_line(sRun.group);
        return;
    }
    // The group has run: its verdict is the last text above the prompt.
    int32_t row = last_prompt_row();
    while (--row >= 0) {
        std::string text = trim_right(fake_screen_row_text(row));
        if (!text.empty()) finish(text);
    }
    finish("(no result line)");
}

// Runs in the child, in the folder the test made for the story's files.
void run_group(const std::string &group, const std::string &directory) {
    if (chdir(directory.c_str()) != 0) {
        std::fprintf(stderr, "no working folder\n");
        std::_Exit(4);
    }
    sRun = group_run{group, 0};
    unsetenv("GLKCFG");
    unsetenv("GLKDIR");
    fake_screen_reset(80, 25);
    fake_screen().on_key_get = answer_key;
    fake_screen().on_key_wait = [](int32_t) { answer_key(); };
    std::string story = story_path();
    std::vector<char *> argv = {const_cast<char *>("vell-classic"), story.data(), nullptr};
    program_main(2, argv.data(), text_build(&fake_screen_driver));
    finish("(the story ended)");
}

std::string group_name(const testing::TestParamInfo<const char *> &info) {
    return info.param;
}

class Glulxercise : public testing::TestWithParam<const char *> {};

TEST_P(Glulxercise, GroupPasses) {
    if (!story_present()) GTEST_SKIP() << "no " << story_path();
    temp_directory folder{"vell-conformance"};
    ASSERT_FALSE(folder.path.empty());
    EXPECT_EXIT(run_group(GetParam(), folder.path), testing::ExitedWithCode(0),
                "RESULT: Passed\\.");
}

INSTANTIATE_TEST_SUITE_P(Applicable, Glulxercise, testing::ValuesIn(kApplicableGroups),
                         group_name);
INSTANTIATE_TEST_SUITE_P(SkippedByGestalt, Glulxercise, testing::ValuesIn(kSkippedGroups),
                         group_name);

class GlulxerciseUnmet : public testing::TestWithParam<unmet_group> {};

// Keeps the reasons above true: a group that starts to pass belongs in the
// applicable list.
TEST_P(GlulxerciseUnmet, GroupEndsAsExplained) {
    if (!story_present()) GTEST_SKIP() << "no " << story_path();
    const unmet_group &group = GetParam();
    temp_directory folder{"vell-conformance"};
    ASSERT_FALSE(folder.path.empty());
    EXPECT_EXIT(run_group(group.name, folder.path), testing::ExitedWithCode(group.status),
                group.output)
        << group.reason;
}

INSTANTIATE_TEST_SUITE_P(Groups, GlulxerciseUnmet, testing::ValuesIn(kUnmetGroups),
                         [](const testing::TestParamInfo<unmet_group> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
