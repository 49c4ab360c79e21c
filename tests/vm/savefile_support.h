// Shared by the saved-game tests: a small story loaded into VM memory, real
// library streams named by VM id, and a few IFF helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glk/glk.h"
#include "tests/support/image_builder.h"

// Installs the VM's object registry once, so new streams get VM ids, and
// answers every prompt of the library (on the fake screen) with a cancel.
void ensureObjectRegistry();
uint32_t streamId(strid_t str);
void closeAllStreams();

// A story's call of a Glk function: the arguments pushed last first, then
// the glk opcode with their count.
void glkCall(ImageBuilder &b, uint32_t selector, const std::vector<Opnd> &argsLastFirst, const Opnd &result);

// IFF pieces, big-endian.
void putWord(std::vector<uint8_t> &bytes, uint32_t value);
void putId(std::vector<uint8_t> &bytes, const char *id);
uint32_t wordAt(const std::vector<uint8_t> &bytes, size_t at);
// A chunk: type, length, data and the pad byte when the length is odd.
std::vector<uint8_t> chunk(const char *id, const std::vector<uint8_t> &data);
// "FORM", the length of what follows, "IFZS" and the chunks.
std::vector<uint8_t> form(const std::vector<std::vector<uint8_t>> &chunks);

// A temporary file removed when the test ends.
struct TempFile {
    std::string path;
    TempFile();
    ~TempFile();
    std::vector<uint8_t> read() const;
    void write(const std::vector<uint8_t> &bytes) const;
};
// A real file stream on `path`.
strid_t openFileStream(const std::string &path, glui32 fmode);
