/*
 * Keeps one rectangular window on the console's cell screen, a window-relative cursor and a
 * current attribute, and writes characters, rows and rectangles into the cell buffer through them.
 * Window and cursor positions are 1-based while CellScreen::at takes a 0-based column and row,
 * hence the - 1 and - 2 offsets throughout. Each cursor change ends with sync_cursor so the
 * screen's cursor follows the window cursor.
 */
#include "tui/text_state.h"

#include <algorithm>

#include "tui/tui.h"

namespace drav {

namespace {

// Scrolls the rows [first, last] of the window up one row (blank at the bottom).
void scroll_up(Tui& t, int first, int last) {
    TextState& s = t.text;
    CellScreen& scr = t.console.screen();
    // Copies each absolute row up by one from the window's row first to row last - 1, then blanks
    // row last with the current attribute: with top 5, first 1 and last 3, rows 6 and 7 move to 5
    // and 6 and row 7 is cleared.
    for (int r = s.top + first - 1; r < s.top + last - 1; ++r)
        for (int c = s.left; c <= s.right; ++c) scr.at(c - 1, r - 1) = scr.at(c - 1, r);
    for (int c = s.left; c <= s.right; ++c) scr.at(c - 1, s.top + last - 2) = {' ', s.attribute};
}

void scroll_down(Tui& t, int first, int last) {
    TextState& s = t.text;
    CellScreen& scr = t.console.screen();
    // Walks from the bottom up so no row is overwritten before it is copied; row first is blanked
    // last.
    for (int r = s.top + last - 1; r > s.top + first - 1; --r)
        for (int c = s.left; c <= s.right; ++c) scr.at(c - 1, r - 1) = scr.at(c - 1, r - 2);
    for (int c = s.left; c <= s.right; ++c) scr.at(c - 1, s.top + first - 2) = {' ', s.attribute};
}

// Rows past the terminal's last one (a box at its 80 x 25 position on a
// 24-row terminal) still have cells; they are not shown.
int buffer_rows(const Tui& t) { return std::max(t.console.screen().rows, SCREEN_ROWS); }

bool on_screen(const Tui& t, int column, int row) {
    // Rows are checked against the buffer, not the terminal, so cells of a box below a shorter
    // terminal can still be written and saved.
    return column >= 1 && row >= 1 && column <= SCREEN_COLUMNS && row <= buffer_rows(t);
}

void sync_cursor(Tui& t) {
    CellScreen& scr = t.console.screen();
    // Window cursor (1, 1) in a window at left 3, top 2 is screen cell (2, 1), 0-based.
    scr.cursor_column = t.text.left + t.text.cursor_column - 2;
    scr.cursor_row = t.text.top + t.text.cursor_row - 2;
}

}  // namespace

int screen_rows(const Tui& t) { return t.console.screen().rows; }

void set_window(Tui& t, int left, int top, int right, int bottom) {
    // Checked before the casts to uint8_t, and an ignored call leaves the window and cursor as
    // they were.
    if (left < 1 || top < 1 || right > SCREEN_COLUMNS || bottom > buffer_rows(t) || left > right || top > bottom)
        return;
    TextState& s = t.text;
    s.left = static_cast<uint8_t>(left);
    s.top = static_cast<uint8_t>(top);
    s.right = static_cast<uint8_t>(right);
    s.bottom = static_cast<uint8_t>(bottom);
    s.cursor_column = 1;
    s.cursor_row = 1;
    sync_cursor(t);
}

void goto_xy(Tui& t, int column, int row) {
    TextState& s = t.text;
    if (column < 1 || row < 1 || column > s.width() || row > s.height()) return;
    s.cursor_column = static_cast<uint8_t>(column);
    s.cursor_row = static_cast<uint8_t>(row);
    sync_cursor(t);
}

void set_attribute(Tui& t, uint8_t attribute) { t.text.attribute = attribute; }

void put_char(Tui& t, uint8_t ch) {
    TextState& s = t.text;
    t.console.screen().at(s.left + s.cursor_column - 2, s.top + s.cursor_row - 2) = {ch, s.attribute};
    if (s.cursor_column < s.width()) {
        ++s.cursor_column;
    } else {
        s.cursor_column = 1;
        // At the bottom-right cell the cursor goes to column 1 of the same bottom row and the
        // window scrolls up one row beneath it.
        if (s.cursor_row < s.height())
            ++s.cursor_row;
        else
            scroll_up(t, 1, s.height());
    }
    sync_cursor(t);
}

void put_text(Tui& t, std::string_view text) {
    TextState& s = t.text;
    for (unsigned char ch : text) {
        if (ch == '\r') {
            s.cursor_column = 1;
        } else if (ch == '\n') {
            if (s.cursor_row < s.height())
                ++s.cursor_row;
            else
                scroll_up(t, 1, s.height());
        } else {
            put_char(t, ch);
        }
    }
    sync_cursor(t);
}

void put_clipped(Tui& t, std::string_view text) {
    TextState& s = t.text;
    for (unsigned char ch : text) {
        // Stops at the right edge; the cursor is then held on the last column so it stays inside
        // the window, and a later call starts writing over that column.
        if (s.cursor_column > s.width()) break;
        t.console.screen().at(s.left + s.cursor_column - 2, s.top + s.cursor_row - 2) = {ch, s.attribute};
        ++s.cursor_column;
    }
    if (s.cursor_column > s.width()) s.cursor_column = static_cast<uint8_t>(s.width());
    sync_cursor(t);
}

void clear_window(Tui& t) {
    TextState& s = t.text;
    for (int r = s.top; r <= s.bottom; ++r)
        for (int c = s.left; c <= s.right; ++c) t.console.screen().at(c - 1, r - 1) = {' ', s.attribute};
    s.cursor_column = 1;
    s.cursor_row = 1;
    sync_cursor(t);
}

void clear_to_eol(Tui& t) {
    TextState& s = t.text;
    int r = s.top + s.cursor_row - 1;
    // Blanks from the cursor to the right edge of its row with the current attribute; the cursor
    // does not move.
    for (int c = s.left + s.cursor_column - 1; c <= s.right; ++c) t.console.screen().at(c - 1, r - 1) = {' ', s.attribute};
}

// Both work on the rows from the cursor's row to the window's bottom, so rows above the cursor
// stay put.
void delete_row(Tui& t) { scroll_up(t, t.text.cursor_row, t.text.height()); }

void insert_row(Tui& t) { scroll_down(t, t.text.cursor_row, t.text.height()); }

void put_cell(Tui& t, int column, int row, uint8_t ch, uint8_t attribute) {
    // Absolute position and explicit attribute: the window, cursor and current attribute are
    // neither used nor changed.
    if (!on_screen(t, column, row)) return;
    t.console.screen().at(column - 1, row - 1) = {ch, attribute};
}

void save_rect(Tui& t, int left, int top, int right, int bottom, std::vector<Cell>& out) {
    out.clear();
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            out.push_back(on_screen(t, c, r) ? t.console.screen().at(c - 1, r - 1) : Cell{});
}

void restore_rect(Tui& t, int left, int top, int right, int bottom, const std::vector<Cell>& cells) {
    size_t i = 0;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right && i < cells.size(); ++c, ++i)
            if (on_screen(t, c, r)) t.console.screen().at(c - 1, r - 1) = cells[i];
}

TextState save_text_state(const Tui& t) { return t.text; }

void restore_text_state(Tui& t, const TextState& s) {
    // Only attribute, window and cursor come back. The cursor is set after set_window, which
    // resets it to (1, 1); a saved window that set_window rejects leaves the current one in place.
    t.text.attribute = s.attribute;
    set_window(t, s.left, s.top, s.right, s.bottom);
    goto_xy(t, s.cursor_column, s.cursor_row);
}

}  // namespace drav
