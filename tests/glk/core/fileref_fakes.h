// The file-reference tests' view of the message line, on the fake screen:
// its prompts answered from a script, and the library errors it showed.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "glk/glk.h"

struct line_prompt_call {
    std::string prompt;
    std::string initial;  // the answer offered
    int capacity;
};

extern std::vector<std::string> &gFilerefErrors;
extern std::vector<line_prompt_call> gLinePrompts;
extern std::vector<std::string> gKeyPrompts;
// What the next line prompt answers (accepted unless `gLineCancelled`), and
// the keys that key prompts answer in turn.
extern std::string gLineAnswer;
extern bool gLineCancelled;
extern std::deque<int> gKeys;

// Every fileref destroyed, the fake screen blank with the watch on it,
// everything recorded cleared.
void fileref_fakes_reset();
