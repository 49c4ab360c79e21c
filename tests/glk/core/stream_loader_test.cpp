// The VM's loader reading story files through the library's real streams and
// Blorb map, as the programs' host gives them to it:
// bare images and Blorb containers on disk, a memory stream, files too
// short to hold a story, and pipes (the shell's <(...)), which cannot seek:
// the loader reads them to their end and refuses one that goes on without end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "glk/core/fileref.h"
#include "glk/core/stream_record.h"
#include "glk/dispatch/dispatch.h"
#include "programs/common/vm_host.h"
#include "tests/support/blorb_builder.h"
#include "tests/support/linked_glk_objects.h"
#include "tests/support/fatal_death.h"
#include "tests/support/null_glk.h"
#include "vm/loader.h"
#include "vm/memory.h"

namespace {

std::vector<std::string> gRunCalls;
std::vector<uint8_t> gMemorySeen;  // VM memory as the running story saw it

// The story's one Glk call, glk_tick: the run as the story sees it.
void story_tick() {
    gRunCalls.push_back(std::string(gVM.glk.tables ? "bridge" : "no bridge") +
                        (gVM.undo.newest ? ", undo saved" : ", no undo"));
    gMemorySeen.clear();
    for (uint32_t a = 0; a < gVM.memory.endMem; ++a) gMemorySeen.push_back(uint8_t(memRead8(a)));
}

// The library's streams and file references for the registry, and the
// story's call watched; every other Glk function answers nothing.
void install_glk() {
    static glk_function_table functions = null_glk_table();
    functions.tick = story_tick;
    install_core_objects(&functions);
}

// The start function at 0x40: saveundo, glk_tick through the glk opcode,
// return.
const uint8_t kStartFunction[] = {0xC1, 0x00, 0x00,               // locals: none
                                  0x81, 0x25, 0x00,               // saveundo -> discard
                                  0x81, 0x30, 0x01, 0x00, 0x03,   // glk 3 0 -> discard
                                  0x31, 0x00};                    // return 0

// A valid image of 0x1400 bytes: RamStart 0x100, ExtStart 0x1400, EndMem
// 0x1500; the start function among bytes distinct enough to show
// misplacement.
std::vector<uint8_t> storyImage() {
    std::vector<uint8_t> image(0x1400);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + i / 251);
    const uint32_t words[] = {0x476C756C, 0x00030100, 0x100, 0x1400, 0x1500, 0x100, 0x40, 0, 0};
    for (int i = 0; i < 9; ++i) writeBE32(&image[i * 4], words[i]);
    std::copy(std::begin(kStartFunction), std::end(kStartFunction), image.begin() + 0x40);
    return image;
}

std::vector<uint8_t> expectedMemory(const std::vector<uint8_t> &image) {
    std::vector<uint8_t> memory(image);
    memory.resize(0x1500, 0);
    return memory;
}

// A pipe whose write end a child process feeds with `bytes` (and then, when
// `endless`, with 'G's until the reader goes away); the story path names its
// read end.
struct Pipe {
    int readEnd = -1;
    pid_t writer = -1;
    std::string path() const { return "/dev/fd/" + std::to_string(readEnd); }

    Pipe(const std::vector<uint8_t> &bytes, bool endless) {
        int ends[2];
        if (pipe(ends) != 0) return;
        writer = fork();
        if (writer == 0) {
            close(ends[0]);
            signal(SIGPIPE, SIG_DFL);
            for (size_t at = 0; at < bytes.size();) {
                const ssize_t n = write(ends[1], bytes.data() + at, bytes.size() - at);
                if (n <= 0) _exit(1);
                at += size_t(n);
            }
            const std::vector<char> more(1 << 16, 'G');
            while (endless && write(ends[1], more.data(), more.size()) > 0) {}
            _exit(0);
        }
        close(ends[1]);
        readEnd = ends[0];
    }
    ~Pipe() {
        close(readEnd);
        waitpid(writer, nullptr, 0);
    }
};

class StoryThroughStreams : public ::testing::Test {
protected:
    std::string path;
    void SetUp() override {
        gRunCalls.clear();
        gMemorySeen.clear();
        install_glk();
        installGlkHost(&library_glk_host);
        char name[] = "/tmp/vell-story-XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
    }
    void TearDown() override {
        unlink(path.c_str());
        while (stream_list) stream_delete_record(stream_list);
    }
    void write_file(const std::vector<uint8_t> &bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    void run_path() { run_named(path); }
    void run_named(const std::string &name) {
        strid_t str = stream_open_pathname(name.c_str(), 0, 0);
        ASSERT_NE(str, nullptr);
        runGameFromStream(str, kCodeCacheSize, kUndoBudget);
    }
};

TEST_F(StoryThroughStreams, BareImageFromAFile) {
    std::vector<uint8_t> image = storyImage();
    write_file(image);
    run_path();
    EXPECT_EQ(gRunCalls, std::vector<std::string>{"bridge, undo saved"});
    EXPECT_EQ(gMemorySeen, expectedMemory(image));
    EXPECT_EQ(gVM.undo.newest, nullptr) << "the undo store is emptied after the run";
}

TEST_F(StoryThroughStreams, BlorbContainerFromAFile) {
    std::vector<uint8_t> image = storyImage();
    BlorbBuilder blorb;
    blorb.add("PNG ", std::vector<uint8_t>(33, 0xAA));  // odd length: padding before the story
    blorb.resource("Exec", 0, blorb.add("GLUL", image));
    write_file(blorb.build());
    run_path();
    EXPECT_EQ(gMemorySeen, expectedMemory(image));
}

TEST_F(StoryThroughStreams, BareImageFromAMemoryStream) {
    std::vector<uint8_t> image = storyImage();
    std::vector<char> buffer(image.begin(), image.end());
    strid_t str = glk_stream_open_memory(buffer.data(), glui32(buffer.size()), filemode_Read, 0);
    glk_stream_set_position(str, 100, seekmode_Start);  // the loader starts from 0 itself
    runGameFromStream(str, kCodeCacheSize, kUndoBudget);
    EXPECT_EQ(gMemorySeen, expectedMemory(image));
}

// A container whose story chunk runs past the end of the file: its reads
// come up short.
TEST_F(StoryThroughStreams, ShortFilesEndWithTheirMessages) {
    write_file({'G', 'l', 'u'});
    EXPECT_FATAL(run_path(), "can't read from game file stream");
    write_file(std::vector<uint8_t>(10, 'G'));
    EXPECT_FATAL(run_path(), "This file is too small to be a valid glulx gamefile");

    BlorbBuilder blorb;
    blorb.resource("Exec", 0, blorb.add("GLUL", storyImage()));
    std::vector<uint8_t> file = blorb.build();
    file.resize(file.size() - 0x800);
    write_file(file);
    EXPECT_FATAL(run_path(), "failed to read entire game file");
}

TEST_F(StoryThroughStreams, MissingStoriesAndDirectoriesCannotBeOpened) {
    const std::string missing = path + ".missing";
    for (const std::string &name : {missing, std::string("/tmp")}) {
        std::string program = "vell";
        std::vector<char *> argv = {program.data(), const_cast<char *>(name.c_str())};
        game_args args{2, argv.data()};
        EXPECT_EQ(parseStartupArgs(&args), 1);
        EXPECT_FATAL(runOpenedGame(), "could not open game file");
    }
}

TEST_F(StoryThroughStreams, StoryFromAPipeIsReadToItsEnd) {
    const std::vector<uint8_t> image = storyImage();
    BlorbBuilder blorb;
    blorb.add("PNG ", std::vector<uint8_t>(33, 0xAA));
    blorb.resource("Exec", 0, blorb.add("GLUL", image));
    for (const std::vector<uint8_t> &file : {image, blorb.build()}) {
        Pipe pipe(file, false);
        gMemorySeen.clear();
        run_named(pipe.path());
        EXPECT_EQ(gMemorySeen, expectedMemory(image));
    }
}

TEST_F(StoryThroughStreams, ShortOrEndlessPipesEndWithTheirMessages) {
    {
        Pipe pipe({'G', 'l', 'u'}, false);
        EXPECT_FATAL(run_named(pipe.path()), "can't read from game file stream");
    }
    {
        Pipe pipe({}, true);
        EXPECT_FATAL(run_named(pipe.path()), "failed to allocate memory to store game file");
    }
}

}  // namespace
