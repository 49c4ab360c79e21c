// Placeholder for text grid input until text grids are built: the grid's
// key handlers take keys and do nothing.
#include "glk/windows/keymaps.h"

void textgrid_accept_key(window_record *, int32_t) {}
void textgrid_insert_key(window_record *, int32_t) {}
void textgrid_accept_line(window_record *, int32_t) {}
void textgrid_move(window_record *, int32_t) {}
void textgrid_delete(window_record *, int32_t) {}
