// Echoing text that comes from a file to the player's terminal, where a
// control byte could move the cursor, change colours or retitle the window.
#pragma once

// Prints `ch` on the standard output: printable ASCII as itself; anything
// else (control characters, and bytes that a terminal may read as control
// sequences or as parts of one) as a backslash and three octal digits.
void echo_visible(unsigned char ch);
