// A small scripted Glk for playing a story inside a test: windows keep
// their text (buffer windows as one transcript, grid windows as rows of
// cells), line input is answered from a list of commands, file prompts take
// the next command as the file's name, and files live in memory.  The
// functions are a table over the null Glk (tests/support/null_glk.h): those
// of pictures, sounds, hyperlinks, timers and style hints do nothing.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "glk/glk.h"

struct ScriptedSession {
    std::vector<std::string> input;  // commands and prompt answers, in order
    size_t next = 0;                 // the next one to give
    std::string shown;               // buffer windows' text, with input echoed
    std::vector<std::string> statusAtInput;  // top grid row at each line request
    std::set<glui32> bufferStyles;           // styles set on buffer windows
    std::map<std::string, std::string> files;
};

extern ScriptedSession gSession;

// Forgets every window, stream and file, installs the scripted functions
// with the dispatch layer and starts a session on `input`.
// When the input runs out the session answers "quit" and "yes" by turns;
// past a bound it gives up and ends the process with a message.
void scriptedStart(const std::vector<std::string> &input);
