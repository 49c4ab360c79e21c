#include "tests/glk/core/fileref_fakes.h"

#include "glk/core/fileref.h"
#include "glk/core/message.h"
#include "glk/dispatch/dispatch.h"
#include "tests/support/fake_screen.h"
#include "tests/support/fakes/message_line_watch.h"

std::vector<std::string> &gFilerefErrors = message_line_watch().errors;
std::vector<line_prompt_call> gLinePrompts;
std::vector<std::string> gKeyPrompts;
std::string gLineAnswer;
bool gLineCancelled = false;
std::deque<int> gKeys;

namespace {

prompt_answer answer_line(const prompt_seen &seen) {
    gLinePrompts.push_back({seen.prompt, seen.offered, seen.capacity});
    return {gLineCancelled ? 0 : 1, gLineAnswer};
}

library_key_code answer_key(const prompt_seen &seen) {
    gKeyPrompts.push_back(seen.prompt);
    // An empty queue answers 27, which the overwrite test shows is taken as a no, so a test that
    // runs out of keys still ends the question.
    if (gKeys.empty()) return 27;
    const int key = gKeys.front();
    gKeys.pop_front();
    return key;
}

}  // namespace

void fileref_fakes_reset() {
    dispatch_set_object_registry(nullptr, nullptr);
    while (fileref_list) fileref_delete_record(fileref_list);
    fake_screen_reset();
    message_line_watch_install();
    message_line_watch().answer_line = answer_line;
    message_line_watch().answer_key = answer_key;
    message_set(nullptr);
    message_line_watch_clear();
    gLinePrompts.clear();
    gKeyPrompts.clear();
    gLineAnswer.clear();
    gLineCancelled = false;
    gKeys.clear();
    default_name_set("");
}
