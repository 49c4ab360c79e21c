// A story file given as a pipe (the shell's <(...)) cannot seek: the loader
// reads it to its end, bare or packed in a Blorb container, and refuses one
// that goes on without end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "glk/core/stream_record.h"
#include "tests/support/blorb_builder.h"
#include "tests/support/fatal_death.h"
#include "vm/loader.h"
#include "vm/memory.h"
#include "programs/common/vm_host.h"

namespace {
std::vector<uint8_t> gMemorySeen;  // VM memory as the story saw it
}  // namespace

void library_error(const char *) {}
void initGlkBridge() {}
void initUndoStore(uint32_t) {}
void closeUndoStore() {}
void executeProgram(uint32_t) {
    gMemorySeen.clear();
    for (uint32_t a = 0; a < gEndMem; ++a) gMemorySeen.push_back(uint8_t(memRead8(a)));
}

namespace {

// A valid image of 0x1400 bytes (more than one read of the pipe):
// RamStart 0x100, ExtStart 0x1400, EndMem 0x1500.
std::vector<uint8_t> storyImage() {
    std::vector<uint8_t> image(0x1400);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + i / 251);
    const uint32_t words[] = {0x476C756C, 0x00030100, 0x100, 0x1400, 0x1500, 0x100, 0x40, 0, 0};
    for (int i = 0; i < 9; ++i) writeBE32(&image[i * 4], words[i]);
    return image;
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

void runPath(const std::string &path) {
    installGlkHost(&library_glk_host);
    strid_t str = stream_open_pathname(path.c_str(), 0, 0);
    ASSERT_NE(str, nullptr);
    runGameFromStream(str, kCodeCacheSize, kUndoBudget);
}

TEST(StoryFromAPipe, IsReadToItsEnd) {
    const std::vector<uint8_t> image = storyImage();
    std::vector<uint8_t> memory = image;
    memory.resize(0x1500, 0);
    BlorbBuilder blorb;
    blorb.add("PNG ", std::vector<uint8_t>(33, 0xAA));
    blorb.resource("Exec", 0, blorb.add("GLUL", image));
    for (const std::vector<uint8_t> &file : {image, blorb.build()}) {
        Pipe pipe(file, false);
        gMemorySeen.clear();
        runPath(pipe.path());
        EXPECT_EQ(gMemorySeen, memory);
    }
}

TEST(StoryFromAPipe, ShortOrEndlessPipesEndWithTheirMessages) {
    {
        Pipe pipe({'G', 'l', 'u'}, false);
        EXPECT_FATAL(runPath(pipe.path()), "can't read from game file stream");
    }
    {
        Pipe pipe({}, true);
        EXPECT_FATAL(runPath(pipe.path()), "failed to allocate memory to store game file");
    }
}

}  // namespace
