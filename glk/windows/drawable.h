// Which bytes kept in a text buffer or grid draw as themselves.
#pragma once

// A byte the display cannot draw (a control character typed into a line or
// given as initial line text) shows as this instead: one cell, never the
// driver's control handling.
constexpr unsigned char kPlaceholderCell = '?';

// Displayable characters and the display codes the output map makes of them.
struct drawable_table {
    bool drawable[256];
};
drawable_table drawable_bytes();
