/*
 * Supports the saved-game tests, which write stories with glkCall, run them against real library
 * streams, and build or inspect IFF files. ensureObjectRegistry runs before a story: it answers
 * every prompt on the fake screen with a cancel, points the host hooks at the library's store and
 * open functions, and installs the Glk bridge only once per process. closeAllStreams empties the
 * library's stream and fileref lists between tests. putWord, putId, chunk and form build
 * big-endian IFF bytes, and TempFile with openFileStream gives a real file stream on a scratch
 * path.
 */
#include "tests/vm/savefile_support.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "glk/core/fileref.h"
#include "glk/core/message.h"
#include "glk/core/stream_record.h"
#include "glk/core/stream_store.h"
#include "glk/dispatch/dispatch.h"
#include "tests/support/fakes/message_line_watch.h"
#include "tests/support/linked_vm_host.h"
#include "vm/glk_registry.h"


namespace {
// This adapts the int result of stream_store_buffer to the bool the host hook expects, where
// nonzero means stored.
bool store_whole_buffer(strid_t str, const char *buf, glui32 len) {
    return stream_store_buffer(str, buf, len) != 0;
}
}  // namespace

void glkCall(ImageBuilder &b, uint32_t selector, const std::vector<Opnd> &argsLastFirst, const Opnd &result) {
    // The list holds the last argument first, so the first argument is pushed last and ends on top
    // of the stack; in the memory-stream call {0, 1, 0x800, buffer}, the buffer is pushed last.
    for (const Opnd &a : argsLastFirst) b.op(Op::copy, {a, Opnd::stack()});
    b.op(Op::glk, {Opnd::c(selector), Opnd::c(int64_t(argsLastFirst.size())), result});
}

void ensureObjectRegistry() {
    // The static flag guards only initGlkBridge; the prompt answers and host hooks are set again
    // on every call.
    static bool installed = false;
    // The library's prompts on the fake screen: every one is cancelled.
    message_line_watch_install();
    message_line_watch().answer_line = [](const prompt_seen &) { return prompt_answer{0, ""}; };
    message_line_watch().answer_key = [](const prompt_seen &) { return library_key_code(27); };
    linked_vm_host.storeBuffer = store_whole_buffer;
    linked_vm_host.openPathname = stream_open_pathname;
    if (!installed) initGlkBridge();
    installed = true;
}

uint32_t streamId(strid_t str) { return glkObjectId(str, object_class_Stream); }

// Each loop runs until its list head is null, so it ends only when each close or destroy unlinks
// the head.
void closeAllStreams() {
    while (stream_list) glk_stream_close(stream_list, nullptr);
    while (fileref_list) glk_fileref_destroy(fileref_list);
}

void putWord(std::vector<uint8_t> &bytes, uint32_t value) {
    // Shifts run 24, 16, 8 and 0, so 0x01020304 appends the bytes 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

void putId(std::vector<uint8_t> &bytes, const char *id) {
    for (int i = 0; i < 4; i++) bytes.push_back(uint8_t(id[i]));
}

uint32_t wordAt(const std::vector<uint8_t> &bytes, size_t at) {
    // bytes.at throws std::out_of_range when fewer than four bytes follow `at`.
    return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 |
           uint32_t(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

std::vector<uint8_t> chunk(const char *id, const std::vector<uint8_t> &data) {
    std::vector<uint8_t> bytes;
    putId(bytes, id);
    putWord(bytes, uint32_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    // The pad byte is not counted in the length: 5 data bytes give 8+5+1 = 14 bytes, with length
    // 5.
    if (data.size() & 1) bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> form(const std::vector<std::vector<uint8_t>> &chunks) {
    std::vector<uint8_t> body;
    putId(body, "IFZS");
    for (const auto &c : chunks) body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> bytes;
    putId(bytes, "FORM");
    // The FORM length counts "IFZS" and the chunks, not the 8-byte FORM header.
    putWord(bytes, uint32_t(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

TempFile::TempFile() {
    char name[] = "/tmp/vell-save-XXXXXX";
    const int fd = mkstemp(name);
    // The descriptor is closed but the file stays, so read and write reopen it by path.
    if (fd >= 0) close(fd);
    path = name;
}

TempFile::~TempFile() { unlink(path.c_str()); }

std::vector<uint8_t> TempFile::read() const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void TempFile::write(const std::vector<uint8_t> &bytes) const {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

strid_t openFileStream(const std::string &path, glui32 fmode) {
    // The file reference uses the saved-game usage and rock 0, and it is destroyed once the stream
    // is open.
    frefid_t fref = fileref_create_record(path.c_str(), fileusage_SavedGame, 0);
    strid_t str = glk_stream_open_file(fref, fmode, 0);
    glk_fileref_destroy(fref);
    return str;
}
