// The line prompt: a question on the message line and a one-line editor for
// the answer, with the file selector behind up-arrow.
#include <cstdlib>
#include <cstring>

#include "glk/core/chars.h"
#include "glk/core/event.h"
#include "glk/core/message.h"
#include "glk/core/prompt.h"
#include "glk/core/window_services.h"

// Drawing stops at the screen's right edge; the text itself is not cut.
static void move_within_screen(int32_t row, int32_t column) {
    int32_t last = screen_columns() - 1;
    screen_move(row, column > last ? (last < 0 ? 0 : last) : column);
}

void prompt_line_draw(prompt_editor *editor) {
    move_within_screen(editor->row, editor->text_column);
    int32_t room = screen_columns() - editor->text_column;
    for (int32_t i = 0; i < editor->length && i < room; i++)
        screen_put_char(typed_to_display((unsigned char)editor->text[i]));
    if (editor->text_column < screen_columns()) screen_clear_to_eol();
}

static void editor_finish(prompt_editor *editor, int32_t result) {
    editor->result = result;
    editor->done = 1;
}

static void editor_remove(prompt_editor *editor, int32_t at) {
    std::memmove(editor->text + at, editor->text + at + 1, size_t(editor->length - at - 1));
    editor->length--;
}

static void editor_insert(prompt_editor *editor, char ch) {
    if (editor->length >= editor->capacity) return;
    std::memmove(editor->text + editor->cursor + 1, editor->text + editor->cursor,
                 size_t(editor->length - editor->cursor));
    editor->text[editor->cursor] = ch;
    editor->cursor++;
    editor->length++;
    prompt_line_draw(editor);
}

// "*" and the extension of the name's last path component (from its first
// "."), or "*.*"; as long as it needs to be.  Plain buffers keep this unit
// free of library template code that other programs' links could pick up
// from it.
static char *selector_pattern(const prompt_editor *editor) {
    const char *end = editor->text + editor->length;
    const char *last = editor->text;
    for (const char *p = editor->text; p < end; p++)
        if (*p == '/') last = p + 1;
    const char *dot = static_cast<const char *>(std::memchr(last, '.', size_t(end - last)));
    size_t tail = dot ? size_t(end - dot) : 2;
    char *pattern = static_cast<char *>(std::malloc(tail + 2));
    if (!pattern) return nullptr;
    pattern[0] = '*';
    std::memcpy(pattern + 1, dot ? dot : ".*", tail);
    pattern[tail + 1] = '\0';
    return pattern;
}

// The file selector (the window services hand it down from the setup
// screens) replaces the answer with the chosen path, which it keeps within
// the answer's capacity; cancelling it cancels the prompt, and so does
// up-arrow when there is no selector.
static void editor_select_file(prompt_editor *editor) {
    char *pattern = selector_pattern(editor);
    const size_t size = size_t(editor->capacity) + 1;
    char *name = static_cast<char *>(std::calloc(size, 1));
    int32_t chosen = 0;
    if (pattern && name) {
        std::memcpy(name, editor->text, size_t(editor->length));
        chosen = installed_window_services->file_select(".", name, size, pattern, 0);
        name[size - 1] = '\0';
    }
    size_t length = name ? std::strlen(name) : 0;
    if (chosen && length <= size_t(editor->capacity)) {
        std::memcpy(editor->text, name, length);
        editor->length = int32_t(length);
        editor->cursor = editor->length;
    }
    editor_finish(editor, chosen && length <= size_t(editor->capacity) ? 1 : 0);
    std::free(pattern);
    std::free(name);
}

void prompt_line_key(prompt_editor *editor, library_key_code key) {
    switch (key) {
    case 10: case 13: editor_finish(editor, 1); return;
    case 7: case 27: editor_finish(editor, 0); return;
    case 2: case library_key_left:
        if (editor->cursor > 0) editor->cursor--;
        return;
    case 6: case library_key_right:
        if (editor->cursor < editor->length) editor->cursor++;
        return;
    case 1: case library_key_home: editor->cursor = 0; return;
    case 5: case library_key_end: editor->cursor = editor->length; return;
    case 8: case 127: case library_key_delete:
        if (editor->cursor == 0) return;
        editor->cursor--;
        editor_remove(editor, editor->cursor);
        prompt_line_draw(editor);
        return;
    case 4:
        if (editor->cursor == editor->length) return;
        editor_remove(editor, editor->cursor);
        prompt_line_draw(editor);
        return;
    case 11:
        if (editor->cursor == editor->length) return;
        editor->length = editor->cursor;
        prompt_line_draw(editor);
        return;
    case 21:
        if (editor->cursor == 0) return;
        editor->length = 0;
        editor->cursor = 0;
        prompt_line_draw(editor);
        return;
    case library_key_up: editor_select_file(editor); return;
    default:
        if (key >= 32 && key <= 255) editor_insert(editor, char(key));
        return;
    }
}

int32_t prompt_line(const char *prompt, char *buffer, int32_t capacity, int32_t *length) {
    installed_window_services->update();
    installed_window_services->page(1);
    if (!prompt) prompt = "";
    prompt_editor editor;
    editor.prompt = prompt;
    editor.text = buffer;
    editor.capacity = capacity < 0 ? 0 : capacity;
    editor.length = *length < 0 ? 0 : (*length > editor.capacity ? editor.capacity : *length);
    editor.cursor = editor.length;
    editor.done = 0;
    editor.result = 0;
    size_t prompt_length = std::strlen(prompt);
    editor.text_column = prompt_length < 0x10000 ? int32_t(prompt_length) + 1 : 0x10000;
    editor.row = prompt_row();
    prompt_row_clear();
    screen_move(editor.row, 1);
    screen_put_string(prompt);
    prompt_line_draw(&editor);
    bool present = true;
    while (!editor.done) {
        move_within_screen(editor.row, editor.text_column + editor.cursor);
        library_key_code key = key_read_presented(&present, key_get);
        event_interrupt_check();
        present = present || key != 0;
        if (key != 0) prompt_line_key(&editor, key);
    }
    prompt_row_release();
    *length = editor.length;
    return editor.result;
}
