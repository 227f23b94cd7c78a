// The text-window layer: one current window on the 80-column cell screen, a
// current attribute and a window-relative cursor. Every box, menu, list and
// prompt writes through these operations.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace drav {

// The state of the text layer (all 1-based; the cursor is window-relative).
struct TextState {
    uint8_t left = 1, top = 1, right = SCREEN_COLUMNS, bottom = SCREEN_ROWS;
    uint8_t attribute = 0x07;
    uint8_t normal_attribute = 0x07;
    uint8_t video_mode = 3;  // 80-column colour text
    uint8_t screen_columns = SCREEN_COLUMNS;
    uint8_t cursor_column = 1;
    uint8_t cursor_row = 1;

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

struct Tui;

// Sets the window; an inverted rectangle or one off the screen is ignored.
// The cursor goes to the window's top-left cell.
void set_window(Tui& t, int left, int top, int right, int bottom);
// Moves the cursor inside the window; a position outside it is ignored.
void goto_xy(Tui& t, int column, int row);
void set_attribute(Tui& t, uint8_t attribute);
// Writes one character cell at the cursor and advances, wrapping at the
// window's right edge and scrolling at its bottom.
void put_char(Tui& t, uint8_t ch);
// Writes text the same way; "\r" returns to column 1 and "\n" moves down a
// row (scrolling at the bottom). Every other byte is a character.
void put_text(Tui& t, std::string_view text);
// Writes text clipped at the window's right edge, with no wrap or scroll.
void put_clipped(Tui& t, std::string_view text);
void clear_window(Tui& t);
void clear_to_eol(Tui& t);
void delete_row(Tui& t);  // the cursor's row
void insert_row(Tui& t);  // a blank row at the cursor's row
// Puts a cell at an absolute 1-based screen position, not through the cursor.
void put_cell(Tui& t, int column, int row, uint8_t ch, uint8_t attribute);
// Copies a rectangle (absolute 1-based, inclusive) to memory, row by row, and back.
void save_rect(Tui& t, int left, int top, int right, int bottom, std::vector<Cell>& out);
void restore_rect(Tui& t, int left, int top, int right, int bottom, const std::vector<Cell>& cells);

// The terminal's rows (at least 24): the bottom line is the last of them.
int screen_rows(const Tui& t);

TextState save_text_state(const Tui& t);
void restore_text_state(Tui& t, const TextState& s);

}  // namespace drav
