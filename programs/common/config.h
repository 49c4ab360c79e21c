// The settings file: keyword phrases read once at start-up, before the
// command line, into the library settings, the default style words and the
// key bindings.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstdio>

// Finds the file (GLKCFG, else "glk.cfg"; then the same name after GLKDIR)
// and scans it.  No file: nothing happens.
void config_read_file();
// Scans an open file to its end; a read error ends the program with
// status 2.  Answers 0.
int32_t config_scan(std::FILE *file);
// Scans text already read: echoed characters and binding errors go to the
// standard output.
void config_scan_text(const char *text, size_t size);
