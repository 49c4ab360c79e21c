// glk_exit, as the window system runs it: what the story printed last is
// paged before the library's exit prompt.
#pragma once

// Pages every text buffer's unseen output, a key a page as at any wait,
// until the end of each is in view.
void windows_page_before_exit();
