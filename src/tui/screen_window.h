// Framed windows: a rectangle of the screen with the cells it covers saved,
// so closing it puts the screen back. Windows nest and close in reverse
// order. Every box follows the same order: open_window, frame_box (or
// border colour, draw_frame, optional draw_title, inside colour,
// clear_window), contents, unframe_window, close_window.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "tui/tui.h"

namespace drav {

struct ScreenWindow {
    ScreenWindow() = default;
    ScreenWindow(const ScreenWindow& other);
    ScreenWindow& operator=(const ScreenWindow& other);
    ~ScreenWindow();

    uint8_t previous_left = 1, previous_top = 1, previous_right = SCREEN_COLUMNS, previous_bottom = SCREEN_ROWS;
    uint8_t previous_attribute = 0x07;
    uint8_t previous_cursor_column = 1, previous_cursor_row = 1;
    bool open = false;          // the saved cells below are held
    std::vector<Cell> saved;    // the cells covered by the window, row by row
    // The rectangle covered (frame included), set by open_window.
    uint8_t left = 1, top = 1, right = SCREEN_COLUMNS, bottom = SCREEN_ROWS;
    // A window over the whole screen that lays itself out afresh at a new
    // terminal height (the tree window); set after open_window. Other windows
    // keep their 80 x 25 place, and their cells are carried over unchanged.
    std::function<void()> relayout;
    Tui* tui = nullptr;  // while open: the Tui whose open_windows holds it
};

// Corners, edges and title brackets: top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right, title left, title right.
struct FrameSet {
    uint8_t ch[10];
};

inline constexpr FrameSet double_frame = {{0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC, 0xB5, 0xC6}};
inline constexpr FrameSet single_frame = {{0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9, 0xB4, 0xC3}};

// Opens a window over the outer rectangle (1-based, frame included); 0, or -1
// when its cells cannot be saved (then nothing changes).
int open_window(Tui& t, int left, int top, int right, int bottom, ScreenWindow& w);
void draw_frame(Tui& t, const FrameSet& f);
void draw_title(Tui& t, std::string_view text, const FrameSet& f, int column);
// Frames the window just opened as a box: a single frame in the window-border
// colour with the title (screen cells; none when empty) at title_column, then
// the inside cleared in the colour of the slot inside.
void frame_box(Tui& t, std::string_view title = {}, int title_column = 2, ColourSlot inside = COLOUR_WINDOW_NORMAL);
void unframe_window(Tui& t);
void close_window(Tui& t, ScreenWindow& w);
// Drops a window's saved cells without putting them back (the screen behind
// it was repainted meanwhile), then restores the state as close_window does.
void drop_window(Tui& t, ScreenWindow& w);

// A new terminal height (t.screen_resized) with windows open: the windows'
// own cells are taken off the screen, top first, the screen beneath is laid
// out afresh (t.relayout), and the windows are put back in the order they
// were opened, each saving the new cells beneath it, so closing them later
// leaves the screen of the new height. Clears t.screen_resized, unless there
// is no t.relayout to lay out the screen beneath (its owner then does so
// when it next waits).
void relayout_under_windows(Tui& t);

void swap_cursor_shape(Tui& t, uint16_t shape);
void restore_cursor_shape(Tui& t);
void set_cursor_shape(Tui& t, uint16_t shape);
uint16_t cursor_shape(const Tui& t);

// The meaning of attribute bit 7 for the whole screen.
void enable_bright_backgrounds(Tui& t);
void enable_blink(Tui& t);

// The whole screen as the current window.
void full_screen_window(Tui& t);
// Clears every row of the screen in the attribute, as after a resize; the
// current window, cursor and attribute stay.
void clear_screen(Tui& t, uint8_t attribute);

}  // namespace drav
