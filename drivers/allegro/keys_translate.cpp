#include "drivers/allegro/keys_translate.h"

#include <allegro.h>

namespace {

struct dvorak_pair {
    char qwerty, dvorak;
};

// The US Dvorak layout over the main block, unshifted then shifted.
constexpr dvorak_pair kDvorak[] = {
    {'-', '['}, {'=', ']'}, {'q', '\''}, {'w', ','}, {'e', '.'}, {'r', 'p'}, {'t', 'y'}, {'y', 'f'},
    {'u', 'g'}, {'i', 'c'}, {'o', 'r'}, {'p', 'l'}, {'[', '/'}, {']', '='}, {'s', 'o'}, {'d', 'e'},
    {'f', 'u'}, {'g', 'i'}, {'h', 'd'}, {'j', 'h'}, {'k', 't'}, {'l', 'n'}, {';', 's'}, {'\'', '-'},
    {'z', ';'}, {'x', 'q'}, {'c', 'j'}, {'v', 'k'}, {'b', 'x'}, {'n', 'b'}, {',', 'w'}, {'.', 'v'},
    {'/', 'z'}, {'_', '{'}, {'+', '}'}, {'Q', '"'}, {'W', '<'}, {'E', '>'}, {'R', 'P'}, {'T', 'Y'},
    {'Y', 'F'}, {'U', 'G'}, {'I', 'C'}, {'O', 'R'}, {'P', 'L'}, {'{', '?'}, {'}', '+'}, {'S', 'O'},
    {'D', 'E'}, {'F', 'U'}, {'G', 'I'}, {'H', 'D'}, {'J', 'H'}, {'K', 'T'}, {'L', 'N'}, {':', 'S'},
    {'"', '_'}, {'Z', ':'}, {'X', 'Q'}, {'C', 'J'}, {'V', 'K'}, {'B', 'X'}, {'N', 'B'}, {'<', 'W'},
    {'>', 'V'}, {'?', 'Z'},
};

// Modifier bits as the tables see them for a key without a character.
enum : int32_t { mod_shift = 1, mod_ctrl = 2, mod_alt = 4, modifier_bits = 0x3F, ctrl_tab = 0x7F };

struct special_key {
    int32_t key, bits;
    library_key_code code;
};

// Alt+F1 and Alt+F2 come out as the codes of function keys 31 and 32, which
// the key maps bind to the setup screen and the screen capture.
constexpr special_key kSpecialKeys[] = {
    {KEY_F1, mod_alt, 295},
    {KEY_F2, mod_alt, 296},
    {KEY_INSERT, mod_ctrl, library_key_ctrl_insert},
    {KEY_INSERT, mod_alt, library_key_alt_insert},
    {KEY_INSERT, mod_shift, library_key_alt_insert},
    {KEY_DEL, mod_ctrl, library_key_ctrl_delete},
    {KEY_INSERT, 0, library_key_insert},
    {KEY_DEL, 0, library_key_delete},
    {KEY_HOME, 0, library_key_home},
    {KEY_END, 0, library_key_end},
    {KEY_PGUP, 0, library_key_page_up},
    {KEY_PGDN, 0, library_key_page_down},
    {KEY_HOME, mod_ctrl, library_key_ctrl_home},
    {KEY_END, mod_ctrl, library_key_ctrl_end},
    {KEY_PGUP, mod_ctrl, library_key_ctrl_page_up},
    {KEY_PGDN, mod_ctrl, library_key_ctrl_page_down},
    {KEY_UP, 0, library_key_up},
    {KEY_LEFT, 0, library_key_left},
    {KEY_DOWN, 0, library_key_down},
    {KEY_RIGHT, 0, library_key_right},
    {KEY_UP, mod_ctrl, library_key_ctrl_up},
    {KEY_LEFT, mod_ctrl, library_key_ctrl_left},
    {KEY_DOWN, mod_ctrl, library_key_ctrl_down},
    {KEY_RIGHT, mod_ctrl, library_key_ctrl_right},
    {KEY_TAB, ctrl_tab, library_key_link_chooser},
    {KEY_TAB, mod_shift, library_key_link_chooser},
};

// The keypad keys with Num Lock off, as the keys printed on them.  Keypad 5
// has no such key.
struct keypad_label {
    int32_t keypad, key;
};

constexpr keypad_label kKeypadLabels[] = {
    {KEY_7_PAD, KEY_HOME}, {KEY_8_PAD, KEY_UP},   {KEY_9_PAD, KEY_PGUP},   {KEY_4_PAD, KEY_LEFT},
    {KEY_6_PAD, KEY_RIGHT}, {KEY_1_PAD, KEY_END}, {KEY_2_PAD, KEY_DOWN},   {KEY_3_PAD, KEY_PGDN},
    {KEY_0_PAD, KEY_INSERT}, {KEY_DEL_PAD, KEY_DEL},
};

bool is_panning_key(int32_t key) { return key >= KEY_1_PAD && key <= KEY_9_PAD; }

// The bits a key of the special table is looked up with.  They come from
// the shift flags alone: X11 gives these keys no modifier bits, and attaches
// characters of its own (127 to Delete, a tab to Tab with Ctrl but none with
// Shift) that say nothing about the modifiers.
int32_t special_key_bits(int32_t key, int32_t shifts) {
    if (key == KEY_TAB && (shifts & KB_CTRL_FLAG)) return ctrl_tab;
    return shifts & modifier_bits;
}

}  // namespace

int32_t dvorak_character(int32_t c) {
    for (const dvorak_pair &p : kDvorak)
        if (p.qwerty == c) return uint8_t(p.dvorak);
    return c;
}

key_translation key_translate(int32_t value, int32_t shifts, bool dvorak) {
    int32_t c = value & 0xFF, key = (value >> 8) & 0xFF;
    if (dvorak) c = dvorak_character(c);

    key_translation result;
    if (is_panning_key(key) && c >= '1' && c <= '9' && !(shifts & KB_SCROLOCK_FLAG)) {
        result.pans = true;
        result.pan_character = c;
        return result;
    }
    if (c == 0)
        for (const keypad_label &label : kKeypadLabels)
            if (label.keypad == key) key = label.key;
    // The keys of the special table go by key number and modifiers first,
    // whatever character came with them.
    int32_t bits = special_key_bits(key, shifts);
    for (const special_key &special : kSpecialKeys)
        if (special.key == key && special.bits == bits) {
            result.code = special.code;
            return result;
        }
    // Any other key gives its character; X11 leaves one without a character
    // at 0, where the tables expect the modifier bits.
    result.code = c != 0 ? c : shifts & modifier_bits;
    return result;
}
