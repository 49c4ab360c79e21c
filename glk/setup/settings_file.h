// Writing the settings file from the configuration menu: the program's key
// bindings, the other lines of the file it replaces, the phrases the menu
// owns, and a replacement that either completes or leaves the old file as
// it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The largest settings file, in bytes, that the start-up reader takes, that
// the menu reads to rewrite and that it writes.  A settings file is a few
// dozen lines; anything larger is not one (a device such as /dev/zero never
// ends), and neither reads it into memory.
constexpr size_t kSettingsFileLimit = size_t(1) << 20;

// The settings the menu edits, one phrase a line in the settings reader's
// grammar.
std::string settings_menu_text();

// The program's key bindings as BINDKEY lines: each distinct pair of key
// and command once, in the order it was first made.  A pair made again
// changes nothing, since a key runs the first of its commands that answers
// in the window.
std::string settings_bindings_text();

// The text the menu writes in place of a file holding `old_text`:
// settings_bindings_text(), then the lines of `old_text` that are not
// replaced, then settings_menu_text().  A line is replaced when the write
// puts back all it does: it holds at least one phrase of a setting the menu
// writes or a binding among the current ones, and nothing else but blanks,
// as the start-up reader's own grammar matches it.  Any other line (a
// setting the menu does not write, a binding the program does not have,
// the player's own text) is kept.  A line ends at LF, CR LF or a lone
// CR, for the merge as for the reader; a kept line keeps its text and its
// end as written, and a last line without an end gets an LF.  False, with
// `*text` empty, when the text would be larger than kSettingsFileLimit: the
// next start would refuse it.
bool settings_merged(const std::string &old_text, std::string *text);

// Writes the settings_merged text of the file's present content to the file
// `name` (its name on disk) through a temporary file in the file's directory
// that is renamed over it once complete.  1 on success; 0 when anything
// fails, the old file then being as it was.  Symbolic links are followed to
// the file they end at, which is the one read and replaced, or created
// when it is not there yet; the links stay.  Only a regular file or a name
// not yet taken is written: a device, a FIFO, a directory, a file larger
// than kSettingsFileLimit or a text that would grow larger gives 0 untouched.
int32_t settings_file_write(const char *name);
