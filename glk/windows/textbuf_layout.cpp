// Word-wrapping a stretch of a text buffer's text into display lines, with
// rows kept free around tall pictures.
#include <cstdlib>
#include <cstring>

#include "glk/windows/textbuf.h"

namespace {

enum line_end { end_break, end_wrap, end_text };

// The reading state of one layout.
struct layout_state {
    textbuf_record *tb;
    int32_t width;    // wrapping width, at least 1
    int32_t p;        // reading position
    int32_t end;
    int32_t run;      // current run
    int32_t run_end;  // its end
};

void set_run(layout_state &s, int32_t run) {
    s.run = run;
    s.run_end = run + 1 < s.tb->run_count ? s.tb->runs[run + 1].position : s.end + 1;
}

// Reads the item at the reading position into `item`.
void read_item(layout_state &s, textbuf_item &item) {
    const unsigned char *text = s.tb->text;
    const textbuf_style_run &run = s.tb->runs[s.run];
    int32_t q = s.p;
    unsigned char c = text[s.p++];
    item = textbuf_item{item_word, run.style, run.foreground, run.background, q, 0, nullptr};
    if (c == 10) {
        item.kind = item_break;
    } else if (c == 1) {
        item.kind = item_picture;
        item.picture = textbuf_image_at(s.tb, q);
        item.width = item.picture ? item.picture->width : 0;
    } else if (c == 32) {
        item.kind = item_spaces;
        while (s.p < s.end && s.p < s.run_end && text[s.p] == 32) s.p++;
        item.width = s.p - q;
    } else {
        while (s.p < s.end && s.p < s.run_end && text[s.p] != 10 && text[s.p] != 32 &&
               text[s.p] != 1)
            s.p++;
        item.width = s.p - q;
    }
    while (s.p >= s.run_end && s.run + 1 < s.tb->run_count) set_run(s, s.run + 1);
}

int32_t fitting_count(const textbuf_item *items, int32_t count, int32_t width) {
    int32_t fit = 0, used = 0;
    for (int32_t k = 0; k < count; k++) {
        int32_t before = used;
        used += items[k].width;
        if (items[k].kind == item_break) continue;
        // A picture wider than the window is drawn clipped when it starts a line.
        if (used <= width || (items[k].kind == item_picture && before == 0)) fit = k + 1;
    }
    return fit;
}

// Copies the first `count` scratch items into a new display line.
bool finish_line(textbuf_record *tb, int32_t index, int32_t count, int32_t position,
                 int32_t paragraph, int32_t width) {
    if (!textbuf_grow_lines(&tb->layout_lines, &tb->layout_line_capacity, index + 2)) return false;
    textbuf_line &line = tb->layout_lines[index];
    line = textbuf_line{count, nullptr, position, 0, paragraph, 0};
    if (count > 0) {
        line.items = static_cast<textbuf_item *>(std::malloc(size_t(count) * sizeof(textbuf_item)));
        if (!line.items) return false;
        std::memcpy(line.items, tb->layout_items, size_t(count) * sizeof(textbuf_item));
    }
    for (int32_t k = 0; k < count; k++) line.width += tb->layout_items[k].width;
    line.fitting = fitting_count(line.items, count, width);
    return true;
}

// Rows a line needs kept free above and below it for its pictures.
void picture_needs(const textbuf_line &line, int32_t *above, int32_t *below) {
    *above = *below = 0;
    for (int32_t k = 0; k < line.fitting; k++) {
        const textbuf_item &item = line.items[k];
        if (item.kind != item_picture || !item.picture) continue;
        int32_t h = item.picture->height < 1 ? 1 : item.picture->height;
        int32_t up = 0, down = 0;
        switch (item.picture->alignment) {
        case imagealign_InlineUp:
        case imagealign_MarginLeft:
        case imagealign_MarginRight: up = h - 1; break;
        case imagealign_InlineDown: down = h - 1; break;
        case imagealign_InlineCenter: up = down = (h - 1) / 2; break;
        default: break;
        }
        if (up > *above) *above = up;
        if (down > *below) *below = down;
    }
}

textbuf_line reserved_row(const textbuf_line &owner) {
    return textbuf_line{0, nullptr, owner.position, 0, owner.paragraph, kReservedRow};
}

// Inserts the reserved rows around every line of the scratch that needs them.
int32_t reserve_rows(textbuf_record *tb, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        int32_t above, below;
        picture_needs(tb->layout_lines[i], &above, &below);
        if (above + below == 0) continue;
        if (!textbuf_grow_lines(&tb->layout_lines, &tb->layout_line_capacity,
                                count + above + below + 2))
            return count;
        textbuf_line *lines = tb->layout_lines;
        std::memmove(lines + i + 1 + above + below, lines + i + 1,
                     size_t(count - i - 1) * sizeof(textbuf_line));
        textbuf_line owner = lines[i];
        for (int32_t k = 0; k < above; k++) lines[i + k] = reserved_row(owner);
        lines[i + above] = owner;
        for (int32_t k = 0; k < below; k++) lines[i + above + 1 + k] = reserved_row(owner);
        count += above + below;
        i += above + below;
    }
    return count;
}

// One line being built in the item scratch: items [0, placed) are on the
// line, [placed, pending) were read or carried but are not placed yet.
struct line_build {
    int32_t placed = 0;
    int32_t pending = 0;
    int32_t used = 0;  // cells
    line_end ended = end_text;
    int32_t carry = 0;       // first item that goes on to the next line
    int32_t next_start = 0;  // where the next line begins
};

// Ends the line at an item that does not fit: after the last spaces or
// picture before it, or else by cutting it at the right edge (a line that is
// already full carries it whole, and pictures are never cut).
bool wrap_line(textbuf_record *tb, line_build &b, int32_t width) {
    textbuf_item *items = tb->layout_items;
    const textbuf_item &item = items[b.placed];
    b.ended = end_wrap;
    int32_t j = b.placed - 1;
    while (j >= 0 && items[j].kind == item_word) j--;
    if (j >= 0) {
        b.placed = j + 1;
    } else if (b.used < width && item.kind != item_picture) {
        if (!textbuf_grow_items(tb, b.pending + 1)) return false;
        items = tb->layout_items;
        textbuf_item rest = items[b.placed];
        int32_t keep = width - b.used;
        rest.position += keep;
        rest.width -= keep;
        items[b.placed].width = keep;
        b.placed++;
        // The rest goes first on the next line, before any other carried items.
        std::memmove(items + b.placed + 1, items + b.placed,
                     size_t(b.pending - b.placed) * sizeof(textbuf_item));
        items[b.placed] = rest;
        b.pending++;
    }
    b.carry = b.placed;
    b.next_start = items[b.carry].position;
    return true;
}

// Places items on the line until it ends; false when memory ran out.
bool fill_line(layout_state &s, line_build &b) {
    textbuf_record *tb = s.tb;
    for (;;) {
        if (b.placed >= b.pending) {
            if (s.p >= s.end) {
                b.ended = end_text;
                b.carry = b.placed;
                return true;
            }
            if (!textbuf_grow_items(tb, b.placed + 2)) return false;
            read_item(s, tb->layout_items[b.placed]);
            b.pending = b.placed + 1;
        }
        const textbuf_item &item = tb->layout_items[b.placed];
        if (item.kind == item_break) {
            b.placed++;
            b.ended = end_break;
            b.carry = b.placed;
            b.next_start = item.position + 1;
            return true;
        }
        if (item.kind == item_spaces || b.used + item.width <= s.width ||
            (item.kind == item_picture && b.placed == 0)) {
            b.used += item.width;
            b.placed++;
            continue;
        }
        return wrap_line(tb, b, s.width);
    }
}

}  // namespace

int32_t textbuf_layout(textbuf_record *tb, int32_t start, int32_t end, int32_t paragraph) {
    layout_state s{tb, tb->width > 0 ? tb->width : 1, start, end, 0, 0};
    set_run(s, textbuf_run_at(tb, start));
    while (s.p >= s.run_end && s.run + 1 < tb->run_count) set_run(s, s.run + 1);

    int32_t lines = 0;
    int32_t carried = 0;
    line_end previous = paragraph ? end_break : end_wrap;
    int32_t line_start = start;
    for (;;) {
        line_build b;
        b.pending = carried;
        if (!fill_line(s, b)) return lines;
        int32_t flag = previous == end_wrap ? 0 : 1;
        if (!finish_line(tb, lines, b.placed, line_start, flag, s.width)) return lines;
        lines++;
        if (b.ended == end_text) break;
        carried = b.pending - b.carry;
        std::memmove(tb->layout_items, tb->layout_items + b.carry,
                     size_t(carried) * sizeof(textbuf_item));
        previous = b.ended;
        line_start = b.next_start;
    }
    return reserve_rows(tb, lines);
}
