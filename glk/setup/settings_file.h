// Writing the settings file from the configuration menu: the phrases the
// menu owns, the other lines of the file it replaces, and a replacement that
// either completes or leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>

// The settings the menu edits, one phrase a line in the settings reader's
// grammar, then the current key bindings as BINDKEY lines.
std::string settings_text();

// Whether a line of a settings file begins with a keyword whose phrases
// settings_text writes (so that the menu's line replaces it).  A BINDKEY
// line is replaced only when it binds a command this program knows: one
// that binds nothing is kept as written.
bool settings_line_replaced(const std::string &line);

// The lines of `old_text` that the menu does not replace, then
// settings_text().
std::string settings_merged(const std::string &old_text);

// Writes settings_merged(the file's present text) to the file `name` (its
// name on disk) through a temporary file in the same directory that is
// renamed over it once complete.  1 on success; 0 when anything fails, the
// old file then being as it was.  A symbolic link is followed, so the file
// it names is the one replaced.  Only a regular file or a name not yet
// taken is written: a device, a FIFO or a directory gives 0 untouched.
int32_t settings_file_write(const char *name);
