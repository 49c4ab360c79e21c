/*
 * Fills the GlkHost record that the VM calls the library through. Most entries pass the dispatch
 * layer's and the Glk stream and character functions straight through. A few local adapters turn
 * library results into the VM's types: Blorb error codes become GlulxChunkAnswer values and
 * integer flags become bools. find_glulx_chunk installs the story file as the library's resource
 * map before it looks up the executable chunk in that map.
 */
#include "programs/common/vm_host.h"

#include "glk/blorb/blorb.h"
#include "glk/core/event.h"
#include "glk/core/stream_record.h"
#include "glk/core/stream_store.h"
#include "glk/dispatch/dispatch.h"

namespace {

// Any nonzero result from stream_store_buffer counts as the whole buffer stored.
bool store_whole_buffer(strid_t str, const char *buf, glui32 len) {
    return stream_store_buffer(str, buf, len) != 0;
}

// Each known Blorb error code gets its own answer, and any code not listed becomes otherError.
GlulxChunkAnswer answer_for_map_error(glui32 error) {
    switch (error) {
    case blorb_err_CompileTime: return GlulxChunkAnswer::compileTimeError;
    case blorb_err_Alloc: return GlulxChunkAnswer::allocationError;
    case blorb_err_Read: return GlulxChunkAnswer::readError;
    case blorb_err_Format: return GlulxChunkAnswer::formatError;
    default: return GlulxChunkAnswer::otherError;
    }
}

// Makes the story file the library's resource map and finds its executable
// chunk.
GlulxChunkAnswer find_glulx_chunk(strid_t file, GlulxChunk *chunk) {
    glui32 error = set_resource_map(file);
    if (error != blorb_err_None) return answer_for_map_error(error);
    blorb_map *map = get_resource_map();
    if (!map) return GlulxChunkAnswer::noResourceMap;
    blorb_chunk_result found{};
    // Looks up Exec resource 0 by file position, and a nonzero result means the story has none.
    if (blorb_resource_chunk(map, blorb_method_FilePos, &found, blorbId('E', 'x', 'e', 'c'), 0) != 0)
        return GlulxChunkAnswer::noExecutableChunk;
    // An Exec chunk of any type other than GLUL is refused rather than run.
    if (found.chunktype != blorbId('G', 'L', 'U', 'L')) return GlulxChunkAnswer::notGlulx;
    *chunk = GlulxChunk{glui32(found.data.startpos), found.length};
    return GlulxChunkAnswer::found;
}

bool save_abandoned() { return event_saves_given_up() != 0; }

}  // namespace

const GlkHost library_glk_host = {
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
    .openPathname = stream_open_pathname,
    .storeBuffer = store_whole_buffer,
    .findGlulxChunk = find_glulx_chunk,
    .saveAbandoned = save_abandoned,
};
