// Text screen captures: the first free "scr%05d.txt", one UTF-8 line per
// screen row.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Creates the first capture file whose name is free, starting at *counter
// and counting on, never opening an existing file or link.  Returns the open
// file, or null when every name up to scr99999.txt is taken or the directory
// refuses new files.  `name_out`, when given, receives the name.
std::FILE *capture_file_create(int32_t *counter, std::string *name_out = nullptr);

// Writes the rows (Unicode characters, one per cell) as UTF-8 lines.
bool capture_write_rows(std::FILE *file, const std::vector<std::vector<uint32_t>> &rows);
