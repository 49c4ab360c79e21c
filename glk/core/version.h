// The version banner printed for -version and -credits.
#pragma once

#include <cstdint>

// Prints the banner (and with `credits` the acknowledgements) on the
// standard output; returns 1.  The text-mode build has its own banner,
// which this calls when display_kind() is not 1.
int32_t print_version(int32_t credits);

// Supplied by the text-mode build: its own banner.
int32_t print_text_version(int32_t credits);
