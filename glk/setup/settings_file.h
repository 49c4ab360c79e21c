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

// Whether settings_text writes back all that a line of a settings file
// does, so that the menu's text replaces it: the line holds at least one
// phrase of a setting the menu writes or a binding among the current ones,
// and nothing else but blanks.  The line is matched by the start-up
// reader's own grammar.  Any other line (a setting the menu does not write,
// a binding the program does not have, the player's own text) is kept.
bool settings_line_replaced(const std::string &line);

// The lines of `old_text` that the menu does not replace, then
// settings_text().  A line ends at LF, CR LF or a lone CR, for the merge as
// for the reader.  A kept line keeps its text and its end as written; a last
// line without an end gets an LF, so that the menu's text starts a line.
std::string settings_merged(const std::string &old_text);

// Writes settings_merged(the file's present text) to the file `name` (its
// name on disk) through a temporary file in the same directory that is
// renamed over it once complete.  1 on success; 0 when anything fails, the
// old file then being as it was.  A symbolic link is followed, so the file
// it names is the one replaced.  Only a regular file or a name not yet
// taken is written: a device, a FIFO, a directory or a file larger than
// kSettingsFileLimit gives 0 untouched.
int32_t settings_file_write(const char *name);
