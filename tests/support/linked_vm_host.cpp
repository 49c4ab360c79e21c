// Listed among a test program's sources, never in a library, so that the
// host is installed whenever the program starts.
#include "tests/support/linked_vm_host.h"

#include "glk/dispatch/dispatch.h"
#include "glk/dispatch/installed.h"

namespace {
// The Glk functions the VM calls itself, through the table the program
// installed: the library's, a fake's or the null one.
void put_char(unsigned char ch) { installed_glk_functions->put_char(ch); }
void put_char_stream(strid_t str, unsigned char ch) {
    installed_glk_functions->put_char_stream(str, ch);
}
unsigned char char_to_lower(unsigned char ch) { return installed_glk_functions->char_to_lower(ch); }
unsigned char char_to_upper(unsigned char ch) { return installed_glk_functions->char_to_upper(ch); }
glui32 get_buffer_stream(strid_t str, char *buf, glui32 len) {
    return installed_glk_functions->get_buffer_stream(str, buf, len);
}
void stream_set_position(strid_t str, glsi32 pos, glui32 seekmode) {
    installed_glk_functions->stream_set_position(str, pos, seekmode);
}
glui32 stream_get_position(strid_t str) {
    return installed_glk_functions->stream_get_position(str);
}
strid_t stream_open_memory(char *buf, glui32 buflen, glui32 fmode, glui32 rock) {
    return installed_glk_functions->stream_open_memory(buf, buflen, fmode, rock);
}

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
    .putChar = put_char,
    .putCharStream = put_char_stream,
    .charToLower = char_to_lower,
    .charToUpper = char_to_upper,
    .getBufferStream = get_buffer_stream,
    .setPosition = stream_set_position,
    .getPosition = stream_get_position,
    .openMemory = stream_open_memory,
    .openPathname = no_file,
    .storeBuffer = nothing_stored,
    .findGlulxChunk = no_blorb_map,
    .saveAbandoned = nullptr,
};

[[maybe_unused]] static const bool sInstalled = (installGlkHost(&linked_vm_host), true);
