#include "tests/glk/core/fileref_fakes.h"

#include <algorithm>
#include <cstring>

#include "glk/core/fileref.h"
#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/core/prompt_file.h"
#include "glk/dispatch/dispatch.h"

std::vector<std::string> gFilerefErrors;
std::vector<line_prompt_call> gLinePrompts;
std::vector<std::string> gKeyPrompts;
std::string gLineAnswer;
bool gLineCancelled = false;
std::deque<int> gKeys;

void library_error(const char *message) { gFilerefErrors.push_back(message); }

int32_t prompt_line(const char *prompt, char *buffer, int32_t capacity, int32_t *length) {
    gLinePrompts.push_back({prompt, std::string(buffer, size_t(*length)), capacity});
    const size_t n = std::min(gLineAnswer.size(), size_t(capacity));
    std::memcpy(buffer, gLineAnswer.data(), n);
    *length = int32_t(n);
    return gLineCancelled ? 0 : 1;
}

int32_t prompt_key(const char *prompt, int) {
    gKeyPrompts.push_back(prompt);
    if (gKeys.empty()) return 27;
    const int key = gKeys.front();
    gKeys.pop_front();
    return key;
}


void fileref_fakes_reset() {
    dispatch_set_object_registry(nullptr, nullptr);
    while (fileref_list) fileref_delete_record(fileref_list);
    gFilerefErrors.clear();
    gLinePrompts.clear();
    gKeyPrompts.clear();
    gLineAnswer.clear();
    gLineCancelled = false;
    gKeys.clear();
    default_name_set("");
}
