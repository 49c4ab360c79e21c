// The file selector's screen, its four fields and their keys.
//
// Layout on a screen of R rows and C columns: the directory on row 1; the
// headings on row 3; up to R - 10 names from row 4, files from column 3 and
// directories from column C / 2 (odd), each column's ">" sign one column to
// the left of its names' start; counts of the names scrolled off above
// (row 3) and below (row R - 6); the name on row R - 5 and the filter on
// row R - 4.
//
// File names are Latin-1 in the library and UTF-8 on disk.  The directory
// shown is kept as it is on disk, so that any directory can be browsed;
// the name and filter fields and the names listed are Latin-1, as the
// player sees and types them, and go to disk form when they meet the
// directory.  Entries that Latin-1 cannot name are not listed, and a chosen
// path that Latin-1 cannot write is not accepted, so the answer always
// names the file the player saw.
#include "glk/setup/file_select.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "glk/core/chars.h"
#include "glk/core/event.h"
#include "glk/core/screen_driver.h"
#include "glk/setup/paths.h"
#include "glk/setup/screen_text.h"

namespace {

enum selector_field : int32_t { field_name, field_filter, field_files, field_directories };

constexpr size_t kFilterCapacity = 1023;
constexpr int32_t kFirstNameRow = 4;
constexpr int32_t kNameLabelWidth = 6;    // "File: "
constexpr int32_t kFilterLabelWidth = 8;  // "Filter: "

struct name_column {
    std::vector<std::string> names;
    int32_t selected = 0;
    int32_t top = 0;
};

struct text_field {
    std::string text;
    size_t cursor = 0;
    size_t capacity = 0;
};

struct selector {
    std::string start;      // on disk
    std::string directory;  // on disk
    text_field name, filter;  // Latin-1
    name_column files, directories;
    int32_t focus = field_name;
    int32_t flags = 0;
};

// Where a column draws: its ">" sign, its names, the counts of names
// scrolled away, and the column its names stop before.
struct column_place {
    int32_t sign, names, count, right;
};

column_place place_of(bool directories) {
    const int32_t quarter = screen_columns() / 4;
    if (directories)
        return column_place{quarter * 2, (screen_columns() / 2) | 1, quarter * 3, INT_MAX};
    return column_place{2, 3, quarter, quarter * 2};
}

// Rows that show names; none on a screen of fewer than 11 rows.
int32_t shown_rows() { return std::max(screen_rows() - 10, 0); }
// The rows scrolling counts with: at least one, so that the top never
// passes the selection, whatever the screen.
int32_t scroll_rows() { return std::max(shown_rows(), 1); }
int32_t name_row() { return screen_rows() - 5; }
int32_t filter_row() { return screen_rows() - 4; }

// A Latin-1 text in display codes, one cell a character; controls show as
// "?" (a name on disk may hold any of them).
std::string shown(const std::string &text) {
    std::string codes = text;
    for (char &ch : codes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        ch = c < 32 || (c >= 127 && c < 160) ? '?' : char(typed_to_display(c));
    }
    return codes;
}

void draw_column(const name_column &column, bool directories) {
    const column_place place = place_of(directories);
    const int32_t count = int32_t(column.names.size());
    const int32_t visible = std::min(count - column.top, shown_rows());
    if (column.top > 0) put_clipped(3, place.count, "[" + std::to_string(column.top) + "]");
    for (int32_t i = 0; i < visible; i++) {
        const std::string &name = column.names[size_t(column.top + i)];
        put_clipped(kFirstNameRow + i, place.names, shown(name), 0, place.right);
    }
    const int32_t below = count - column.top - std::max(visible, 0);
    if (below > 0) put_clipped(screen_rows() - 6, place.count, "[" + std::to_string(below) + "]");
}

void filesel_draw(const selector &s) {
    screen_clear();
    std::string directory;
    name_of_disk_path(s.directory, &directory);
    put_clipped(1, 1, shown(directory));
    put_clipped(3, 2, "Files:");
    put_clipped(3, place_of(true).sign, "Directories:");
    draw_column(s.files, false);
    draw_column(s.directories, true);
    put_clipped(name_row(), 1, "File: " + shown(s.name.text));
    put_clipped(filter_row(), 1, "Filter: " + shown(s.filter.text));
}

// The row of a column's selection, or -1 when it shows no name.
int32_t selected_row(const name_column &column) {
    const int32_t offset = column.selected - column.top;
    if (column.names.empty() || offset < 0 || offset >= shown_rows()) return -1;
    return kFirstNameRow + offset;
}

void draw_signs(const selector &s) {
    const int32_t files_row = selected_row(s.files), directories_row = selected_row(s.directories);
    if (files_row >= 0) put_clipped(files_row, place_of(false).sign, ">");
    if (directories_row >= 0) put_clipped(directories_row, place_of(true).sign, ">");
}

// A column offset for a position in a text, kept far from overflowing.
int32_t cells(size_t n) { return n > 0x10000 ? 0x10000 : int32_t(n); }

void move_within_screen(int32_t row, int32_t column) {
    row = std::clamp(row, 0, std::max(screen_rows() - 1, 0));
    column = std::clamp(column, 0, std::max(screen_columns() - 1, 0));
    screen_move(row, column);
}

void move_to_focus(const selector &s) {
    switch (s.focus) {
    case field_name:
        move_within_screen(name_row(), 1 + kNameLabelWidth + cells(s.name.cursor));
        return;
    case field_filter:
        move_within_screen(filter_row(), 1 + kFilterLabelWidth + cells(s.filter.cursor));
        return;
    case field_files:
        move_within_screen(std::max(selected_row(s.files), kFirstNameRow), place_of(false).sign);
        return;
    default:
        move_within_screen(std::max(selected_row(s.directories), kFirstNameRow),
                           place_of(true).sign);
        return;
    }
}

// A directory part of "." or ".." leaves the directory shown as it is.
bool names_here_or_parent(const std::string &directory_part) {
    const std::string last = path_last_component(directory_part);
    return last == "." || last == "..";
}

// The path on disk that a Latin-1 path of the name field stands for: from
// the directory shown, unless it is absolute.
std::string joined(const std::string &directory, const std::string &path) {
    const std::string disk = disk_path_of(path);
    return !disk.empty() && disk[0] == '/' ? disk : directory + "/" + disk;
}

void list(selector &s) {
    const std::string directory_part = path_directory_part(s.name.text);
    if (!names_here_or_parent(directory_part)) s.directory = joined(s.directory, directory_part);
    s.name.text = path_last_component(s.name.text);
    if (s.filter.text.empty()) s.filter.text = "*";
    if (s.flags & file_select_start_only) s.directory = s.start;
    s.directory = path_canonical(s.directory);
    directory_listing listing = directory_read(s.directory, s.filter.text);
    s.files = name_column{std::move(listing.files)};
    s.directories = name_column{std::move(listing.directories)};
    s.name.cursor = s.name.text.size();
    s.filter.cursor = s.filter.text.size();
    filesel_draw(s);
}

enum class edit_result { unchanged, redraw };

// The editing keys of the name and filter fields.  A typed character is
// drawn on the spot, from itself to the end of the text.
edit_result edit_key(text_field &field, library_key_code key, int32_t row, int32_t text_column) {
    switch (key) {
    case library_key_home: field.cursor = 0; return edit_result::unchanged;
    case library_key_end: field.cursor = field.text.size(); return edit_result::unchanged;
    case library_key_left:
        if (field.cursor > 0) field.cursor--;
        return edit_result::unchanged;
    case library_key_right:
        if (field.cursor < field.text.size()) field.cursor++;
        return edit_result::redraw;
    case library_key_delete:
        if (field.cursor >= field.text.size()) return edit_result::unchanged;
        field.text.erase(field.cursor, 1);
        return edit_result::redraw;
    case 8:
        if (field.cursor == 0) return edit_result::unchanged;
        field.text.erase(--field.cursor, 1);
        return edit_result::redraw;
    default:
        if (key < 32 || key > 126 || field.text.size() >= field.capacity)
            return edit_result::unchanged;
        field.text.insert(field.cursor, 1, char(key));
        put_clipped(row, text_column + cells(field.cursor), shown(field.text), field.cursor);
        field.cursor++;
        return edit_result::unchanged;
    }
}

// The Latin-1 answer for a path on disk: the path itself, or, when Latin-1
// cannot write it (a working directory named in another script), the part
// below the working directory when that is enough.  False when neither can
// be written.
bool answer_for(const std::string &path, std::string *answer) {
    if (name_of_disk_path(path, answer)) return true;
    const std::string here = path_canonical(".");
    const std::string prefix = here == "/" ? here : here + "/";
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
    return name_of_disk_path(path.substr(prefix.size()), answer);
}

// Enter in the name field: a directory is opened, anything else is the
// answer, in `chosen`, when Latin-1 can write it and it fits the caller's
// buffer.
bool accept(selector &s, std::string *chosen) {
    const std::string path = !s.name.text.empty() && s.name.text[0] == '/'
                                 ? disk_path_of(s.name.text)
                                 : path_canonical(joined(s.directory, s.name.text));
    if (path_is_directory(path)) {
        s.directory = path;
        s.name.text.clear();
        list(s);
        return false;
    }
    if ((s.flags & file_select_existing_only) && !path_is_file(path)) {
        s.directory = path_directory_part(path);
        name_of_disk_path(path_last_component(path), &s.name.text);
        list(s);
        return false;
    }
    std::string answer;
    if (!answer_for(path, &answer)) return false;        // no Latin-1 name: stay open
    if (answer.size() > s.name.capacity) return false;  // would not fit: stay open
    *chosen = answer;
    return true;
}

char ascii_lower(int32_t ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : char(ch); }

// The first name after the selection that begins with the key's letter,
// else the first one before it; the selection when there is none.
int32_t jump_target(const name_column &column, library_key_code key) {
    const int32_t count = int32_t(column.names.size());
    const char wanted = ascii_lower(key);
    auto begins = [&](int32_t i) {
        const std::string &n = column.names[size_t(i)];
        return !n.empty() && ascii_lower(static_cast<unsigned char>(n[0])) == wanted;
    };
    for (int32_t i = column.selected + 1; i < count; i++)
        if (begins(i)) return i;
    for (int32_t i = 0; i < column.selected; i++)
        if (begins(i)) return i;
    return column.selected;
}

void scroll_to_selection(name_column &column) {
    while (column.selected > column.top + scroll_rows() - 1) column.top++;
    while (column.selected < column.top) column.top--;
}

// The moving keys of a column; false for a key that does nothing there.
bool move_key(name_column &column, library_key_code key) {
    const int32_t last = int32_t(column.names.size()) - 1;
    switch (key) {
    case library_key_down:
        column.selected = std::min(column.selected + 1, last);
        if (column.selected > column.top + scroll_rows() - 1) column.top++;
        return true;
    case library_key_up:
        column.selected = std::max(column.selected - 1, 0);
        if (column.selected < column.top) column.top--;
        return true;
    case library_key_home:
        column.selected = column.top = 0;
        return true;
    case library_key_end:
        column.selected = last;
        column.top = std::max(last + 1 - scroll_rows(), 0);
        return true;
    default:
        if (key < 1 || key > 255) return false;
        column.selected = jump_target(column, key);
        scroll_to_selection(column);
        return true;
    }
}

void column_key(selector &s, bool directories, library_key_code key) {
    name_column &column = directories ? s.directories : s.files;
    if (column.names.empty()) return;
    const std::string &selected = column.names[size_t(column.selected)];
    if (key == 13 && directories) {
        s.directory += "/" + disk_path_of(selected);
        list(s);
    } else if (key == 13) {
        if (selected.size() > s.name.capacity) return;
        s.name.text = selected;
        s.name.cursor = s.name.text.size();
        s.focus = field_name;
        filesel_draw(s);
    } else if (move_key(column, key)) {
        filesel_draw(s);
    }
}

// One key for the field with the focus; true when a file was chosen.
bool field_key(selector &s, library_key_code key, std::string *chosen) {
    switch (s.focus) {
    case field_name:
        if (key == 13) return accept(s, chosen);
        if (s.flags & file_select_fixed_name) return false;
        if (edit_key(s.name, key, name_row(), 1 + kNameLabelWidth) == edit_result::redraw)
            filesel_draw(s);
        return false;
    case field_filter:
        if (key == 13)
            list(s);
        else if (edit_key(s.filter, key, filter_row(), 1 + kFilterLabelWidth) ==
                 edit_result::redraw)
            filesel_draw(s);
        return false;
    default:
        column_key(s, s.focus == field_directories, key);
        return false;
    }
}

void skip_fields_by_flags(selector &s) {
    if ((s.flags & file_select_skip_filter) && s.focus == field_filter) s.focus = field_files;
    if ((s.flags & file_select_start_only) && s.focus == field_directories) s.focus = field_name;
}

// The key loop; true with the path in `chosen`, false when cancelled.
bool choose(selector &s, std::string *chosen) {
    list(s);
    for (;;) {
        draw_signs(s);
        skip_fields_by_flags(s);
        move_to_focus(s);
        screen_refresh();
        screen_draw_cursor();
        const library_key_code key = key_get();
        screen_draw_cursor();
        event_interrupt_check();
        if (key == 9) {
            s.focus = (s.focus + 1) % 4;
        } else if (key == 27) {
            if (!(s.flags & file_select_no_escape)) return false;
        } else if (field_key(s, key, chosen)) {
            return true;
        }
    }
}

}  // namespace

int32_t file_select_sized(const char *start_directory, char *name, size_t size,
                          const char *pattern, int32_t flags) {
    if (!name || size == 0) return 0;
    selector s;
    s.start = start_directory && *start_directory ? disk_path_of(start_directory) : ".";
    s.directory = s.start;
    s.flags = flags;
    s.name.capacity = size - 1;
    s.name.text.assign(name, strnlen(name, s.name.capacity));
    s.filter.capacity = kFilterCapacity;
    s.filter.text = pattern ? std::string(pattern, strnlen(pattern, kFilterCapacity)) : "";
    std::string chosen;
    const bool accepted = choose(s, &chosen);
    if (!accepted) chosen.clear();
    std::memcpy(name, chosen.c_str(), chosen.size() + 1);
    return accepted ? 1 : 0;
}
