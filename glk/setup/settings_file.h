// Writing the settings file from the configuration menu: the phrases the
// menu owns, the other lines of the file it replaces, and a replacement that
// either completes or leaves the old file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The largest settings file, in bytes, that the start-up reader takes and
// that the menu reads to rewrite.  A settings file is a few dozen lines;
// anything larger is not one (a device such as /dev/zero never ends), and
// neither reads it into memory.
constexpr size_t kSettingsFileLimit = size_t(1) << 20;

// The settings the menu edits, one phrase a line in the settings reader's
// grammar, then the current key bindings as BINDKEY lines.
std::string settings_text();

// Whether a line of a settings file begins with a keyword whose phrases
// settings_text writes (so that the menu's line replaces it).  A BINDKEY
// line is replaced only when it binds a command this program knows: one
// that binds nothing is kept as written.
bool settings_line_replaced(const std::string &line);

// The lines of `old_text` that the menu does not replace, then
// settings_text().  A line ends at LF, CR LF or a lone CR: the start-up
// reader takes the phrases on either side of a lone CR as two, so the merge
// keeps or replaces each on its own.  A kept line keeps its text and an LF or
// CR LF end as written; a lone CR or a missing last end becomes LF, which the
// reader takes as a line end (a lone CR it echoes as a stray character, and
// a BINDKEY command runs on to the next LF).
std::string settings_merged(const std::string &old_text);

// Writes settings_merged(the file's present text) to the file `name` (its
// name on disk) through a temporary file in the same directory that is
// renamed over it once complete.  1 on success; 0 when anything fails, the
// old file then being as it was.  A symbolic link is followed, so the file
// it names is the one replaced.  Only a regular file or a name not yet
// taken is written: a device, a FIFO, a directory or a file larger than
// kSettingsFileLimit gives 0 untouched.
int32_t settings_file_write(const char *name);
