/*
 * Lets windows overlay the screen and be taken off again by saving the cells each one covers.
 * open_window records the caller's window, attribute and cursor, saves the covered cells, and
 * pushes the ScreenWindow's address onto t.open_windows. close_window puts the cells and state
 * back and removes that address; the destructor and assignment also remove it, so a destroyed
 * window leaves the stack. draw_frame shrinks the current window to the frame's interior, and
 * draw_title and unframe_window widen it by one cell again. relayout_under_windows walks the stack
 * to carry every open window over a change of screen height.
 */
#include "tui/screen_window.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace drav {

namespace {

// Removes every copy of this window's address from its Tui's stack and clears tui; a window not on
// any stack is left as it is.
void forget_window(ScreenWindow& w) {
    if (w.tui == nullptr) return;
    std::vector<ScreenWindow*>& stack = w.tui->open_windows;
    stack.erase(std::remove(stack.begin(), stack.end(), &w), stack.end());
    w.tui = nullptr;
}

}  // namespace

// A copy holds the same cells but is not an open window of the stack: only
// the window that open_window was given is laid out again on a resize.
ScreenWindow::ScreenWindow(const ScreenWindow& other)
    : previous_left(other.previous_left), previous_top(other.previous_top), previous_right(other.previous_right),
      previous_bottom(other.previous_bottom), previous_attribute(other.previous_attribute),
      previous_cursor_column(other.previous_cursor_column), previous_cursor_row(other.previous_cursor_row),
      open(other.open), saved(other.saved), left(other.left), top(other.top), right(other.right), bottom(other.bottom),
      relayout(other.relayout) {}

// The target leaves the stack first, and the copy constructor does not copy tui, so after
// assignment it is not registered with any Tui.
ScreenWindow& ScreenWindow::operator=(const ScreenWindow& other) {
    if (this == &other) return *this;
    forget_window(*this);
    ScreenWindow copy(other);
    previous_left = copy.previous_left;
    previous_top = copy.previous_top;
    previous_right = copy.previous_right;
    previous_bottom = copy.previous_bottom;
    previous_attribute = copy.previous_attribute;
    previous_cursor_column = copy.previous_cursor_column;
    previous_cursor_row = copy.previous_cursor_row;
    open = copy.open;
    saved = std::move(copy.saved);
    left = copy.left;
    top = copy.top;
    right = copy.right;
    bottom = copy.bottom;
    relayout = std::move(copy.relayout);
    return *this;
}

// Unregistering here keeps t.open_windows from holding the address of a destroyed window.
ScreenWindow::~ScreenWindow() { forget_window(*this); }

int open_window(Tui& t, int left, int top, int right, int bottom, ScreenWindow& w) {
    TextState s = save_text_state(t);
    std::vector<Cell> cells;
    try {
        // Reserving before any state changes lets a failed allocation return -1 with the screen
        // and w untouched; a 26 by 3 box reserves 78 cells.
        cells.reserve(static_cast<size_t>(right - left + 1) * static_cast<size_t>(bottom - top + 1));
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
    w.previous_left = s.left;
    w.previous_top = s.top;
    w.previous_right = s.right;
    w.previous_bottom = s.bottom;
    w.previous_attribute = s.attribute;
    w.previous_cursor_column = s.cursor_column;
    w.previous_cursor_row = s.cursor_row;
    save_rect(t, left, top, right, bottom, cells);
    w.saved = std::move(cells);
    w.open = true;
    w.left = static_cast<uint8_t>(left);
    w.top = static_cast<uint8_t>(top);
    w.right = static_cast<uint8_t>(right);
    w.bottom = static_cast<uint8_t>(bottom);
    // Forgetting first keeps a reopened ScreenWindow from appearing on the stack twice.
    forget_window(w);
    w.tui = &t;
    t.open_windows.push_back(&w);
    // The current window is the outer rectangle; draw_frame shrinks it to the interior.
    set_window(t, left, top, right, bottom);
    return 0;
}

void draw_frame(Tui& t, const FrameSet& f) {
    TextState& s = t.text;
    // Works in the current window's own coordinates: a 10 by 4 window gets 8 top and bottom edge
    // characters and 2 rows of sides.
    int w = s.width(), h = s.height();
    goto_xy(t, 1, 1);
    put_char(t, f.ch[0]);
    for (int i = 0; i < w - 2; ++i) put_char(t, f.ch[1]);
    put_char(t, f.ch[2]);
    for (int r = 2; r <= h - 1; ++r) {
        goto_xy(t, 1, r);
        put_char(t, f.ch[3]);
        goto_xy(t, w, r);
        put_char(t, f.ch[4]);
    }
    goto_xy(t, 1, h);
    put_char(t, f.ch[5]);
    for (int i = 0; i < w - 2; ++i) put_char(t, f.ch[6]);
    // The last corner goes straight into the cell so the window cannot scroll.
    put_cell(t, s.right, s.bottom, f.ch[7], s.attribute);
    set_window(t, s.left + 1, s.top + 1, s.right - 1, s.bottom - 1);
}

void draw_title(Tui& t, std::string_view text, const FrameSet& f, int column) {
    TextState& s = t.text;
    // A title wider than the frame (a long file name in it) is cut before
    // the top right corner, so it never runs on into the box below.
    int frame_width = s.right - s.left + 3;
    int room = std::max(frame_width - column - 2, 0);
    // The window is widened just long enough to write on the frame's top line, then narrowed back
    // to the interior.
    set_window(t, s.left - 1, s.top - 1, s.right + 1, s.bottom + 1);
    goto_xy(t, column, 1);
    put_char(t, f.ch[8]);
    if (text.size() > static_cast<size_t>(room)) text = text.substr(0, static_cast<size_t>(room));
    for (unsigned char c : text) put_char(t, c);
    put_char(t, f.ch[9]);
    set_window(t, s.left + 1, s.top + 1, s.right - 1, s.bottom - 1);
}

void frame_box(Tui& t, std::string_view title, int title_column, ColourSlot inside) {
    set_attribute(t, colour(t, COLOUR_WINDOW_BORDER));
    draw_frame(t, single_frame);
    if (!title.empty()) draw_title(t, title, single_frame, title_column);
    set_attribute(t, colour(t, inside));
    clear_window(t);
}

// Grows the current window by one cell on every side, the inverse of draw_frame's last step.
void unframe_window(Tui& t) {
    TextState& s = t.text;
    set_window(t, s.left - 1, s.top - 1, s.right + 1, s.bottom + 1);
}

namespace {

void restore_previous(Tui& t, const ScreenWindow& w) {
    // The attribute is set before set_window and goto_xy, so the cursor lands in the previous
    // window's coordinates.
    t.text.attribute = w.previous_attribute;
    set_window(t, w.previous_left, w.previous_top, w.previous_right, w.previous_bottom);
    goto_xy(t, w.previous_cursor_column, w.previous_cursor_row);
}

}  // namespace

void close_window(Tui& t, ScreenWindow& w) {
    // Cells are put back only while open is set, so closing a second time restores nothing and
    // only resets the state.
    if (w.open) restore_rect(t, w.left, w.top, w.right, w.bottom, w.saved);
    w.saved.clear();
    w.saved.shrink_to_fit();
    w.open = false;
    forget_window(w);
    restore_previous(t, w);
}

void drop_window(Tui& t, ScreenWindow& w) {
    w.saved.clear();
    w.saved.shrink_to_fit();
    w.open = false;
    forget_window(w);
    restore_previous(t, w);
}

void relayout_under_windows(Tui& t) {
    t.screen_resized = false;
    TextState state = save_text_state(t);
    // The walk runs over a copy of the stack, so changes to t.open_windows during the callbacks do
    // not disturb it.
    const std::vector<ScreenWindow*> windows = t.open_windows;
    std::vector<std::vector<Cell>> own(windows.size());
    // Last opened first: each window's current cells go into own, and what lay beneath it is put
    // back, until the bare screen shows.
    for (size_t i = windows.size(); i-- > 0;) {
        ScreenWindow& w = *windows[i];
        save_rect(t, w.left, w.top, w.right, w.bottom, own[i]);
        if (w.open) restore_rect(t, w.left, w.top, w.right, w.bottom, w.saved);
    }
    if (t.relayout)
        t.relayout();
    else
        t.screen_resized = true;
    // Put back in opening order. Each window first saves the new cells beneath it, then either
    // lays itself out afresh or restores its own cells.
    for (size_t i = 0; i < windows.size(); ++i) {
        ScreenWindow& w = *windows[i];
        if (w.relayout) {
            // A whole-screen window follows the height; what it showed at the
            // old one is drawn afresh rather than put back.
            w.top = 1;
            w.bottom = static_cast<uint8_t>(screen_rows(t));
        }
        save_rect(t, w.left, w.top, w.right, w.bottom, w.saved);
        if (w.relayout) {
            full_screen_window(t);
            w.relayout();
        } else {
            restore_rect(t, w.left, w.top, w.right, w.bottom, own[i]);
        }
    }
    // The caller's window: one as tall as the old screen ends at the new
    // bottom row.
    if (state.bottom > screen_rows(t) && state.bottom > SCREEN_ROWS) state.bottom = static_cast<uint8_t>(screen_rows(t));
    if (state.top > state.bottom) state.top = 1;
    restore_text_state(t, state);
    t.console.repaint();
}

void set_cursor_shape(Tui& t, uint16_t shape) { t.console.screen().cursor_shape = shape; }

uint16_t cursor_shape(const Tui& t) { return t.console.screen().cursor_shape; }

void swap_cursor_shape(Tui& t, uint16_t shape) {
    // Only one shape is remembered, so a second swap before restore_cursor_shape loses the first.
    t.remembered_cursor_shape = cursor_shape(t);
    set_cursor_shape(t, shape);
}

void restore_cursor_shape(Tui& t) { set_cursor_shape(t, t.remembered_cursor_shape); }

void enable_bright_backgrounds(Tui& t) { t.console.screen().bright_backgrounds = true; }

// Both calls set the same flag, so the one called last decides for the whole screen.
void enable_blink(Tui& t) { t.console.screen().bright_backgrounds = false; }

void full_screen_window(Tui& t) { set_window(t, 1, 1, SCREEN_COLUMNS, screen_rows(t)); }

void clear_screen(Tui& t, uint8_t attribute) {
    // The caller's window, cursor and attribute are saved around the full-screen clear.
    TextState saved = save_text_state(t);
    full_screen_window(t);
    set_attribute(t, attribute);
    clear_window(t);
    restore_text_state(t, saved);
}

}  // namespace drav
