/*
 * Starts a story: the start-up hook opens the file named by the first plain argument, and
 * runOpenedGame passes that stream to runGameFromStream. runGameFromStream reads either a bare
 * Glulx image or the Glulx chunk of a Blorb container into a heap block, then runs it. A stream
 * that cannot seek is read whole into a buffer kept in gVM.loader.pipedStory and taken through
 * runGameFromBuffer, which finds a Blorb chunk through a read-only memory stream over that buffer.
 * runGameImage sets up the bridge, compiler switches, memory and undo store, executes, then tears
 * down undo and memory.
 */
#include "vm/loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vm/glk_host.h"
#include "vm/memory.h"

// The empty name takes the first argument not starting with '-' as the story file; the null entry
// ends the table.
const game_option gameArgumentTable[] = {
    {"", 1, "filename: The game file to load."},
    {nullptr, 0, nullptr},
};

constexpr uint32_t kFormId = 0x464F524D;  // "FORM"

// Returns 0 after printing usage when no file was named. Otherwise it returns 1 even if opening
// failed, leaving runOpenedGame to report the null stream.
int parseStartupArgs(const game_args *args) {
    if (args->count < 2) {
        std::fputs("usage: vell gamefile.ulx\n", stdout);
        return 0;
    }
    gVM.loader.gameStream = gVM.glk.host->openPathname(args->args[1], 0, 0);
    return 1;
}

void runOpenedGame() {
    if (!gVM.loader.gameStream) reportFatalError("could not open game file");
    runGameFromStream(gVM.loader.gameStream, kCodeCacheSize, kUndoBudget);
}

// Returns only when the host answers found; every other answer ends the run with its own message.
GlulxChunk locateGlulxChunk(strid_t stream) {
    GlulxChunk chunk{0, 0};
    switch (gVM.glk.host->findGlulxChunk(stream, &chunk)) {
    case GlulxChunkAnswer::found:
        return chunk;
    case GlulxChunkAnswer::compileTimeError:
        reportFatalError(
            "Can't read the Blorb file because something is compiled wrong in the Blorb library.");
    case GlulxChunkAnswer::allocationError:
        reportFatalError("Can't read the Blorb file because there isn't enough memory available.");
    case GlulxChunkAnswer::readError:
        reportFatalError("Can't read data from the Blorb file.");
    case GlulxChunkAnswer::formatError:
        reportFatalError("Can't read the Blorb file because it seems to be corrupted.");
    case GlulxChunkAnswer::noResourceMap:
        reportFatalError("Can't find the Blorb file's resource map.");
    case GlulxChunkAnswer::noExecutableChunk:
        reportFatalError("This Blorb file does not contain an executable Glulx chunk.");
    case GlulxChunkAnswer::notGlulx:
        reportFatalError("This Blorb file contains an executable chunk, but it is not a Glulx file.");
    default:
        reportFatalError("Can't read the Blorb file because an unknown error occurred.");
    }
}

// A story file read from a stream that cannot seek (a pipe) is read to its
// end.  It is kept until the process ends: a Blorb container's resource map
// goes on reading it through a memory stream (gVM.loader.pipedStory).
constexpr uint32_t kMaxPipedStory = 256u << 20;

static void runPipedStory(strid_t stream, const uint8_t magic[4], uint32_t cacheSize,
                          uint32_t undoSize) {
    // Keeps at least one step of free room before each read, doubling capacity when short. The
    // four magic bytes already leave 65532 free, so the first pass grows 64 KiB to 128 KiB. Growth
    // past kMaxPipedStory is refused.
    constexpr uint32_t kStep = 1 << 16;
    uint32_t length = 4, capacity = kStep;
    uint8_t *story = static_cast<uint8_t *>(std::malloc(capacity));
    if (!story) reportFatalError("failed to allocate memory to store game file");
    std::memcpy(story, magic, 4);
    for (;;) {
        if (capacity - length < kStep) {
            // A story is a few megabytes; a pipe that goes on far beyond that
            // is refused like a story too large to hold.
            if (capacity >= kMaxPipedStory) reportFatalError("failed to allocate memory to store game file");
            capacity *= 2;
            uint8_t *grown = static_cast<uint8_t *>(std::realloc(story, capacity));
            if (!grown) reportFatalError("failed to allocate memory to store game file");
            story = grown;
        }
        const glui32 got =
            gVM.glk.host->getBufferStream(stream, reinterpret_cast<char *>(story + length), kStep);
        // A read of zero bytes ends the story; a count larger than the step asked for is handled
        // the same way.
        if (got == 0 || got > kStep) break;
        length += got;
    }
    // Frees a buffer kept from an earlier run before keeping this one.
    std::free(gVM.loader.pipedStory);
    gVM.loader.pipedStory = story;
    runGameFromBuffer(story, length, cacheSize, undoSize);
}

void runGameFromStream(strid_t stream, uint32_t cacheSize, uint32_t undoSize) {
    // Rewinds so the four magic bytes are read from the very start.
    gVM.glk.host->setPosition(stream, 0, seekmode_Start);
    uint8_t magic[4];
    if (gVM.glk.host->getBufferStream(stream, reinterpret_cast<char *>(magic), 4) < 4)
        reportFatalError("can't read from game file stream");
    // A stream that cannot tell its position cannot seek either.
    if (gVM.glk.host->getPosition(stream) != 4) {
        runPipedStory(stream, magic, cacheSize, undoSize);
        return;
    }

    uint32_t start = 0, length;
    // A file beginning "FORM" is a Blorb container, so only its Glulx chunk is read, from
    // chunk.start. Otherwise the whole file is read from byte 0, its length found by seeking to
    // the end.
    if (readBE32(magic) == kFormId) {
        GlulxChunk chunk = locateGlulxChunk(stream);
        start = chunk.start;
        length = chunk.length;
    } else {
        gVM.glk.host->setPosition(stream, 0, seekmode_End);
        length = gVM.glk.host->getPosition(stream);
    }

    // A zero length still gets a block: the header checks then report it.
    uint8_t *image = static_cast<uint8_t *>(std::malloc(length ? length : 1));
    if (!image) reportFatalError("failed to allocate memory to store game file");

    gVM.glk.host->setPosition(stream, glsi32(start), seekmode_Start);
    uint32_t filled = 0;
    // Loops because a stream may return fewer bytes than asked. A zero or oversized count before
    // length bytes arrive is fatal, so a truncated file never runs.
    while (filled < length) {
        glui32 got = gVM.glk.host->getBufferStream(stream, reinterpret_cast<char *>(image + filled),
                                               length - filled);
        if (got == 0 || got > length - filled) reportFatalError("failed to read entire game file");
        filled += got;
    }

    // The image stays allocated through the run because game memory serves reads below RamStart
    // from it and restores RAM from it. It is freed only after runGameImage releases game memory.
    runGameImage(image, length, cacheSize, undoSize);
    std::free(image);
}

void runGameFromBuffer(const uint8_t *buffer, uint32_t length, uint32_t cacheSize,
                       uint32_t undoSize) {
    const uint8_t *image = buffer;
    uint32_t imageLength = length;
    if (length >= 4 && readBE32(buffer) == kFormId) {
        // The stream only reads; the buffer stays the caller's.
        strid_t stream = gVM.glk.host->openMemory(
            reinterpret_cast<char *>(const_cast<uint8_t *>(buffer)), length, filemode_Read, 0);
        if (!stream) reportFatalError("Can't open the Blorb file as a Glk memory stream.");
        GlulxChunk chunk = locateGlulxChunk(stream);
        // The sum is taken in 64 bits so a chunk cannot wrap past the bound. For example, start
        // 0xFFFFFF00 with length 0x200 gives 0x100000100, which is above any 32-bit length.
        if (uint64_t(chunk.start) + chunk.length > length)
            reportFatalError("failed to read entire game file");
        image = buffer + chunk.start;
        imageLength = chunk.length;
    }
    runGameImage(image, imageLength, cacheSize, undoSize);
}

void runGameImage(const uint8_t *image, uint32_t length, uint32_t cacheSize, uint32_t undoSize) {
    initGlkBridge();
    // Every run turns peephole folding on and debug steps off, so compileInstruction emits no
    // OP_debug_step words.
    gVM.compiler.peephole = 1;
    gVM.compiler.debug = 0;
    loadGameMemory(image, length);
    initUndoStore(undoSize);
    executeProgram(cacheSize);
    closeUndoStore();
    releaseGameMemory();
}

// Writes into gVM.loader.gameName and returns it. It drops a drive prefix such as "C:", then
// everything up to the last slash or backslash, then the last extension. For example,
// "C:\games\zork.v2.ulx" gives "zork.v2". A null or empty path gives "", and a long name is cut to
// fit the buffer.
const char *gameNameFromPath(const char *path) {
    char *const name = gVM.loader.gameName;
    constexpr size_t kNameSize = sizeof gVM.loader.gameName;
    name[0] = '\0';
    if (!path || !path[0]) return name;
    if (path[1] == ':') path += 2;
    const char *base = path;
    for (const char *p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    std::strncpy(name, base, kNameSize - 1);
    name[kNameSize - 1] = '\0';
    if (char *dot = std::strrchr(name, '.')) *dot = '\0';
    return name;
}
