/*
 * Edits a one-line field at the current cursor. The text is kept padded with fill characters to
 * its full length, so cursor moves need no bound but length. edit_field loops: redraw the field
 * with the cursor hidden, place the cursor, read one raw key and apply it. The caller's cursor
 * shape is saved first and put back on Enter and Esc.
 */
#include "tui/line_editor.h"

#include "tui/keyboard_mouse.h"
#include "tui/screen_window.h"

namespace drav {

namespace {

struct Field {
    std::string text;  // always exactly `length` characters, fill at the end
    int pos = 0;
    int length = 0;

    bool fill_at(int i) const { return static_cast<unsigned char>(text[i]) == FIELD_FILL; }
    // The rest shifts left and a fill is appended, so the length stays fixed.
    void remove_at(int i) {
        text.erase(static_cast<size_t>(i), 1);
        text.push_back(static_cast<char>(FIELD_FILL));
    }
};

// A masked field shows a star for every typed character.
void write_field(Tui& t, int column, int row, const std::string& text, bool masked) {
    goto_xy(t, column, row);
    if (!masked) {
        put_clipped(t, text);
        return;
    }
    std::string shown = text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) != FIELD_FILL) c = '*';
    put_clipped(t, shown);
}

std::string source_text(std::string_view source, int length) {
    return std::string(source.substr(0, static_cast<size_t>(length)));
}

}  // namespace

PromptResult edit_field(Tui& t, std::string* buffer, std::string_view source, int length, bool masked) {
    if (buffer == nullptr) return PromptResult::NoBuffer;
    if (length < 1) length = 1;
    int column = t.text.cursor_column, row = t.text.cursor_row;
    uint16_t shape = cursor_shape(t);

    Field f;
    f.length = length;
    f.text = source_text(source, length);
    f.text.resize(static_cast<size_t>(length), static_cast<char>(FIELD_FILL));
    f.pos = 0;
    while (f.pos < length - 1 && !f.fill_at(f.pos)) ++f.pos;

    for (;;) {
        set_cursor_shape(t, CURSOR_HIDDEN);
        write_field(t, column, row, f.text, masked);
        goto_xy(t, column + f.pos, row);
        set_cursor_shape(t, t.block_cursor ? CURSOR_BLOCK : shape);

        KeyCode k = read_raw_key(t);
        switch (k) {
        case KEY_ENTER: {
            size_t end = f.text.size();
            while (end > 0 && static_cast<unsigned char>(f.text[end - 1]) == FIELD_FILL) --end;
            *buffer = f.text.substr(0, end);
            set_cursor_shape(t, shape);
            return PromptResult::Enter;
        }
        case KEY_ESC:
            *buffer = source_text(source, length);
            write_field(t, column, row, *buffer, masked);
            set_cursor_shape(t, shape);
            return PromptResult::Esc;
        case KEY_HOME:
            f.pos = 0;
            break;
        case KEY_END:
            f.pos = length - 1;
            while (f.pos > 0 && f.fill_at(f.pos - 1)) --f.pos;
            break;
        case KEY_LEFT:
            if (f.pos > 0) --f.pos;
            break;
        case KEY_RIGHT:
            // Right stops on the first fill and on the last cell, so the cursor never passes the
            // text's end.
            if (!f.fill_at(f.pos) && f.pos < length - 1) ++f.pos;
            break;
        case KEY_BACKSPACE:
            if (f.pos > 0) f.remove_at(--f.pos);
            break;
        case KEY_DEL:
            f.remove_at(f.pos);
            break;
        // take_event already flipped the insert mode as this key was pumped; here Ins only swaps
        // the cursor between the block and the saved shape.
        case KEY_INS:
            t.block_cursor = !t.block_cursor;
            break;
        default:
            if (k > 0xFF || k == 0) break;  // other extended keys
            if (insert_lock_on(t)) {
                f.text.insert(static_cast<size_t>(f.pos), 1, static_cast<char>(k));
                // Inserting pushes the last cell out: a fill, or, in a full field, the last
                // character.
                f.text.resize(static_cast<size_t>(length));
            } else {
                f.text[static_cast<size_t>(f.pos)] = static_cast<char>(k);
            }
            // The cursor stays on the last cell, where further typing overwrites it or pushes it
            // out.
            if (f.pos < length - 1) ++f.pos;
            break;
        }
    }
}

}  // namespace drav
