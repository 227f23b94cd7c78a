#include "tui/screen_window.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace drav {

int open_window(Tui& t, int left, int top, int right, int bottom, ScreenWindow& w) {
    TextState s = save_text_state(t);
    std::vector<Cell> cells;
    try {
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
    set_window(t, left, top, right, bottom);
    return 0;
}

void draw_frame(Tui& t, const FrameSet& f) {
    TextState& s = t.text;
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
    set_window(t, s.left - 1, s.top - 1, s.right + 1, s.bottom + 1);
    goto_xy(t, column, 1);
    put_char(t, f.ch[8]);
    if (text.size() > static_cast<size_t>(room)) text = text.substr(0, static_cast<size_t>(room));
    for (unsigned char c : text) put_char(t, c);
    put_char(t, f.ch[9]);
    set_window(t, s.left + 1, s.top + 1, s.right - 1, s.bottom - 1);
}

void unframe_window(Tui& t) {
    TextState& s = t.text;
    set_window(t, s.left - 1, s.top - 1, s.right + 1, s.bottom + 1);
}

namespace {

void restore_previous(Tui& t, const ScreenWindow& w) {
    t.text.attribute = w.previous_attribute;
    set_window(t, w.previous_left, w.previous_top, w.previous_right, w.previous_bottom);
    goto_xy(t, w.previous_cursor_column, w.previous_cursor_row);
}

}  // namespace

void close_window(Tui& t, ScreenWindow& w) {
    if (w.open) {
        const TextState& s = t.text;
        restore_rect(t, s.left, s.top, s.right, s.bottom, w.saved);
    }
    w.saved.clear();
    w.saved.shrink_to_fit();
    w.open = false;
    restore_previous(t, w);
}

void drop_window(Tui& t, ScreenWindow& w) {
    w.saved.clear();
    w.saved.shrink_to_fit();
    w.open = false;
    restore_previous(t, w);
}

void set_cursor_shape(Tui& t, uint16_t shape) { t.console.screen().cursor_shape = shape; }

uint16_t cursor_shape(const Tui& t) { return t.console.screen().cursor_shape; }

void swap_cursor_shape(Tui& t, uint16_t shape) {
    t.remembered_cursor_shape = cursor_shape(t);
    set_cursor_shape(t, shape);
}

void restore_cursor_shape(Tui& t) { set_cursor_shape(t, t.remembered_cursor_shape); }

void enable_bright_backgrounds(Tui& t) { t.console.screen().bright_backgrounds = true; }

void enable_blink(Tui& t) { t.console.screen().bright_backgrounds = false; }

void full_screen_window(Tui& t) { set_window(t, 1, 1, SCREEN_COLUMNS, screen_rows(t)); }

void clear_screen(Tui& t, uint8_t attribute) {
    TextState saved = save_text_state(t);
    full_screen_window(t);
    set_attribute(t, attribute);
    clear_window(t);
    restore_text_state(t, saved);
}

}  // namespace drav
