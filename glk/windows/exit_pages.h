// Paging what the story printed last before the program ends.
#pragma once

// Pages every text buffer's unseen output, a key a page as at any wait,
// until the end of each is in view.  The program installs it as the exit's
// pager (exit_pager, glk/core/exit.h).
void windows_page_before_exit();
