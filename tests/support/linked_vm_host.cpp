// Listed among a test program's sources, never in a library, so that the
// host is installed whenever the program starts.
#include "tests/support/linked_vm_host.h"

#include "glk/dispatch/dispatch.h"

namespace {
// Without the library's services: no file opens, no save is stored, and a
// Blorb story file cannot be read.
strid_t no_file(const char *, glui32, glui32) { return nullptr; }
bool nothing_stored(strid_t, const char *, glui32) { return false; }
GlulxChunkAnswer no_blorb_map(strid_t, GlulxChunk *) { return GlulxChunkAnswer::otherError; }
}  // namespace

GlkHost linked_vm_host = {
    .prototype = dispatch_prototype,
    .call = dispatch_call,
    .setObjectRegistry = dispatch_set_object_registry,
    .objectRock = dispatch_object_rock,
    .putChar = glk_put_char,
    .putCharStream = glk_put_char_stream,
    .charToLower = glk_char_to_lower,
    .charToUpper = glk_char_to_upper,
    .getBufferStream = glk_get_buffer_stream,
    .setPosition = glk_stream_set_position,
    .getPosition = glk_stream_get_position,
    .openMemory = glk_stream_open_memory,
    .openPathname = no_file,
    .storeBuffer = nothing_stored,
    .findGlulxChunk = no_blorb_map,
};

[[maybe_unused]] static const bool sInstalled = (installGlkHost(&linked_vm_host), true);
