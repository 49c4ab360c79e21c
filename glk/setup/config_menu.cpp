// The configuration menu: the display settings and the style words, edited
// row by row while the story waits, applied to the open windows and written
// to the settings file.  Every change takes effect at once; the setup key
// command repaints the windows when the menu returns.
#include "glk/setup/config_menu.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "glk/core/event.h"
#include "glk/core/prompt.h"
#include "glk/core/screen_driver.h"
#include "glk/core/settings.h"
#include "glk/core/styles.h"
#include "glk/core/styles_rebuild.h"
#include "glk/setup/paths.h"
#include "glk/setup/screen_text.h"
#include "glk/setup/settings_file.h"
#include "glk/windows/keymaps.h"
#include "glk/windows/windows.h"

namespace {

// The menu's rows, by screen row.
enum menu_row : int32_t {
    row_message_line = 4,
    row_reverse_grid,
    row_pager,
    row_borders,
    row_links,
    row_sound,
    row_foreground,
    row_background,
    row_normalize,
    row_style,
    row_style_foreground,
    row_style_background,
    row_high_intensity,
    row_low_intensity,
    row_reverse,
    row_locks,
    row_apply,
    row_write,
};
constexpr int32_t kFirstRow = row_message_line, kLastRow = row_write;
constexpr int32_t kTitleRow = 2;
// A notice has the row below the menu to itself, its text in line with the
// rows' text, so that it covers none of them on a screen the menu fits with
// a row to spare.
constexpr int32_t kNoticeRow = kLastRow + 1, kNoticeColumn = 3;
constexpr int32_t kFileNameCapacity = 99;

// The pager row counts through the three pager settings as bits.
enum : int32_t { pager_more = 1, pager_fraction = 2, pager_percent = 4, pager_all = 7 };

struct menu_state {
    int32_t row = kFirstRow;
    int32_t style = 0;
    int32_t pager = 0;
};

enum class menu_command { carry_out, leave, next_row, previous_row };

struct menu_key {
    library_key_code key;
    menu_command command;
};

const menu_key kMenuKeys[] = {
    {10, menu_command::carry_out},
    {13, menu_command::carry_out},
    {27, menu_command::leave},
    {'q', menu_command::leave},
    {'Q', menu_command::leave},
    {'n', menu_command::next_row},
    {'N', menu_command::next_row},
    {library_key_down, menu_command::next_row},
    {'p', menu_command::previous_row},
    {'P', menu_command::previous_row},
    {library_key_up, menu_command::previous_row},
};

text_attribute menu_attribute() {
    return attribute_from_colors(library_settings.fg, library_settings.bg);
}

const char *yes_no(int32_t value) { return value ? "YES" : "NO"; }
const char *locked(style_word bits) { return bits ? "(LOCKED)" : " "; }

int32_t pager_from_settings() {
    const library_settings_record &s = library_settings;
    return (s.more == 1 ? pager_more : 0) | (s.fraction == 1 ? pager_fraction : 0) |
           (s.percent == 1 ? pager_percent : 0);
}

std::string pager_text(int32_t pager) {
    if (pager == pager_all) return "ALL";
    if (pager == 0) return "NONE";
    const library_settings_record &s = library_settings;
    std::string text;
    if (s.more) text += " MORE";
    if (s.fraction) text += " FRACTION";
    if (s.percent) text += " PERCENT";
    return text + " ";
}

const char *links_text() {
    const library_settings_record &s = library_settings;
    if (s.bl && s.gl) return "all";
    if (s.bl) return "buffer";
    return s.gl ? "grid" : "no";
}

std::string row_text(const menu_state &m, int32_t row) {
    const library_settings_record &s = library_settings;
    const style_word def = default_style_words[m.style], cur = current_style_words[m.style];
    switch (row) {
    case row_message_line: return text_format("Message Line [%s]", yes_no(s.ml));
    case row_reverse_grid: return text_format("   Reverse textgrid [%s]", yes_no(s.revgrid));
    case row_pager: return "   Pager [" + pager_text(m.pager) + "]";
    case row_borders: return text_format("   Display window borders [%s]", yes_no(s.border));
    case row_links: return text_format("   Show links in %s windows", links_text());
    case row_sound: return text_format("   Sound (if available) [%s]", s.sound ? "ON" : "OFF");
    case row_foreground: return text_format("   Forground Color [%d]", s.fg);
    case row_background: return text_format("   Background Color [%d]", s.bg);
    case row_normalize:
        return text_format("   Match background to style_Normal [%s]", yes_no(s.normbg));
    case row_style: return "   Set attributes for style: ";
    case row_style_foreground:
        return text_format("    %soreground color %d %s",
                           (def & style_default_foreground) ? "Default f" : "F", int(cur & 0xF),
                           locked(cur & style_lock_foreground));
    case row_style_background:
        return text_format("    %sackground color %d %s",
                           (def & style_default_background) ? "Default b" : "B",
                           int((cur >> 4) & 0xF), locked(cur & style_lock_background));
    case row_high_intensity:
        return text_format("    Force high intensity %s", locked(def & style_lock_high_intensity));
    case row_low_intensity:
        return text_format("    Force low intensity %s", locked(def & style_lock_low_intensity));
    case row_reverse: return text_format("    Reverse %s", locked(def & style_lock_reverse));
    case row_locks: return "    Lock attributes";
    case row_apply: return "   Apply these settings to all current windows";
    default: return "   Write these settings to file";
    }
}

// The style's name and default word, drawn in the colours the default word
// gives a text buffer.  The attribute tables keep those colours until the
// next rebuild (the menu's exit does one).
void draw_style_sample(const menu_state &m) {
    const std::string label = row_text(m, row_style);
    put_clipped(row_style, 0, label);
    const style_word kept = current_style_words[m.style];
    current_style_words[m.style] = default_style_words[m.style];
    styles_rebuild();
    screen_attr_set(buffer_style_attributes[m.style]);
    current_style_words[m.style] = kept;
    put_clipped(row_style, int32_t(label.size()),
                text_format("%s [%d]", style_names[m.style], int(default_style_words[m.style])));
    screen_attr_set(menu_attribute());
}

void menu_draw(const menu_state &m) {
    screen_clear();
    screen_attr_set(menu_attribute());
    put_clipped(kTitleRow, 1, "Vantrel Configuration");
    for (int32_t row = kFirstRow; row <= kLastRow; row++) {
        if (row == row_style) draw_style_sample(m);
        else put_clipped(row, row == kFirstRow ? 3 : 0, row_text(m, row));
    }
    put_clipped(m.row, 1, ">");
}

// Keys outside the menu's table are read past without a redraw.
menu_command read_command() {
    for (;;) {
        screen_refresh();
        const library_key_code key = key_get();
        event_interrupt_check();
        for (const menu_key &k : kMenuKeys)
            if (k.key == key) return k.command;
    }
}

void toggle(int32_t &setting) { setting = setting == 0 ? 1 : 0; }

// The next of the 16 colours; a setting outside 0-15 comes back into range.
int32_t next_colour(int32_t colour) { return int32_t(((int64_t(colour) + 1) % 16 + 16) % 16); }

void next_pager(menu_state &m) {
    library_settings_record &s = library_settings;
    m.pager = (m.pager + 1) % 8;
    s.more = (m.pager & pager_more) ? 1 : 0;
    s.fraction = (m.pager & pager_fraction) ? 1 : 0;
    s.percent = (m.pager & pager_percent) ? 1 : 0;
}

// (buffer, grid): no, grid, buffer, all, and round again.
void next_links() {
    library_settings_record &s = library_settings;
    const int32_t next = ((s.bl ? 2 : 0) + (s.gl ? 1 : 0) + 1) % 4;
    s.bl = next >> 1;
    s.gl = next & 1;
}

// A style colour counts 0 to 15, then becomes the default colour (its flag
// set, the colour bits 0), then 0 again.
style_word next_style_colour(style_word word, int shift, style_word default_flag) {
    const style_word mask = style_word(0xF) << shift;
    if (word & default_flag) return word & ~default_flag & ~mask;
    if (((word & mask) >> shift) == 15) return (word & ~mask) | default_flag;
    return word + (style_word(1) << shift);
}

// The five lock bits count together as one binary number, lowest digit
// first: foreground, background, reverse, low and high intensity.  After
// all five comes none again.
style_word next_locks(style_word word) {
    word += style_lock_foreground;
    if (word & 0x40000) word += 0xC0000;  // carry past the unused bits 18-19
    if (word >= 0x800000) word &= 0xFFFF;
    return word;
}

// The menu edits a style's default word; the current word follows it, so
// any hint the story gave that style is gone.
void set_style(int32_t style, style_word word, bool rebuild) {
    default_style_words[style] = word;
    current_style_words[style] = word;
    if (rebuild) styles_rebuild();
}

// Every window takes fresh style attributes, as a new one would.
void apply_to_windows() {
    style_words_copy_defaults();
    styles_rebuild();
    for (window_record *win = window_list; win; win = win->next) {
        const text_attribute *table =
            win->type == wintype_TextGrid ? grid_style_attributes : buffer_style_attributes;
        std::copy(table, table + style_count, win->styles);
    }
}

// On a screen too short for the notice's row the notice takes the last row
// instead, emptied first: a failure must not go unseen, and the menu is cut
// off there anyway.
void show_notice(const char *text) {
    if (screen_rows() <= 0) return;
    const int32_t row = std::max(0, std::min(kNoticeRow, screen_rows() - 1));
    screen_attr_set(menu_attribute());
    screen_move(row, 0);
    screen_clear_to_eol();
    put_clipped(row, kNoticeColumn, text);
}

// The name the answer stands for on disk.  The prompt shows and takes
// Latin-1; a $GLKCFG that Latin-1 cannot write is offered with "?" in its
// place, and that offer taken as it stands means $GLKCFG itself.
std::string settings_file_on_disk(const std::string &answer, const std::string &offered,
                                  const char *configured) {
    std::string shown;
    if (configured && answer == offered && !name_of_disk_path(configured, &shown)) return configured;
    return disk_path_of(answer);
}

// The name offered is the file the settings are read from: $GLKCFG, else
// glk.cfg.  A longer $GLKCFG makes room for itself rather than being cut.
void write_settings() {
    const char *environment = std::getenv("GLKCFG");
    const char *configured = environment && *environment ? environment : nullptr;
    std::string offered = "glk.cfg";
    if (configured) name_of_disk_path(configured, &offered);
    const size_t longest = std::min(offered.size(), size_t(INT32_MAX - 1));
    const size_t capacity = std::max(size_t(kFileNameCapacity), longest);
    std::vector<char> answer(capacity + 1, '\0');
    int32_t length = int32_t(std::min(offered.size(), capacity));
    std::copy(offered.begin(), offered.begin() + length, answer.begin());
    if (!prompt_line("Write to file > ", answer.data(), int32_t(capacity), &length)) return;
    if (length <= 0) return;
    answer[std::min(size_t(length), capacity)] = '\0';
    if (settings_file_write(settings_file_on_disk(answer.data(), offered, configured).c_str()))
        return;
    show_notice("Can not write file");
    screen_refresh();
    key_get();
    event_interrupt_check();
}

void carry_out(menu_state &m) {
    library_settings_record &s = library_settings;
    const style_word word = default_style_words[m.style];
    switch (m.row) {
    case row_message_line: toggle(s.ml); break;
    case row_reverse_grid: toggle(s.revgrid); styles_rebuild(); break;
    case row_pager: next_pager(m); break;
    case row_borders: toggle(s.border); break;
    case row_links: next_links(); break;
    case row_sound: toggle(s.sound); break;
    case row_foreground: s.fg = next_colour(s.fg); styles_rebuild(); break;
    case row_background: s.bg = next_colour(s.bg); styles_rebuild(); break;
    case row_normalize: toggle(s.normbg); styles_rebuild(); break;
    case row_style: m.style = (m.style + 1) % style_count; break;
    case row_style_foreground:
        set_style(m.style, next_style_colour(word, 0, style_default_foreground), true);
        break;
    case row_style_background:
        set_style(m.style, next_style_colour(word, 4, style_default_background), true);
        break;
    case row_high_intensity: set_style(m.style, word ^ style_high_intensity, true); break;
    case row_low_intensity: set_style(m.style, word ^ style_low_intensity, true); break;
    case row_reverse: set_style(m.style, word ^ style_reversed, true); break;
    case row_locks: set_style(m.style, next_locks(word), false); break;
    case row_apply: apply_to_windows(); break;
    default: write_settings(); break;
    }
}

}  // namespace

void config_menu() {
    menu_state m;
    m.pager = pager_from_settings();
    for (;;) {
        menu_draw(m);
        switch (read_command()) {
        case menu_command::leave:
            styles_rebuild();
            screen_clear();
            return;
        case menu_command::carry_out: carry_out(m); break;
        case menu_command::next_row: m.row = m.row == kLastRow ? kFirstRow : m.row + 1; break;
        case menu_command::previous_row: m.row = m.row == kFirstRow ? kLastRow : m.row - 1; break;
        }
    }
}
