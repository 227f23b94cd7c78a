/*
 * Shows all 256 text attributes as a grid of 32 by 8 '*' samples in a framed window, and lets the
 * user move a single-line box among them with the arrow keys or button-0 clicks. pick_colour draws
 * the grid once. It then loops: draw the box, wait for a key or a press, erase the box and move
 * it. Keys and clicks both reach cells through sample_column and sample_row.
 */
#include "tui/colour_picker.h"

#include <string>

#include "tui/keyboard_mouse.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"

namespace drav {

namespace {

// Frame of the window in 1-based screen cells; the last sample sits at column 70 and row 19,
// inside it.
constexpr int LEFT = 4, TOP = 3, RIGHT = 75, BOTTOM = 22;
constexpr int PER_ROW = 32;

// Absolute screen cell of sample a: inner column 4 + 2 * (a mod 32), inner
// row 2 + 2 * (a div 32), the inside starting one cell in from the frame.
int sample_column(int a) { return LEFT + 4 + 2 * (a % PER_ROW); }
int sample_row(int a) { return TOP + 2 + 2 * (a / PER_ROW); }

// The eight cells around sample s: a single-line box, or blanks to erase it.
void draw_box(Tui& t, int s, bool erase) {
    int c = sample_column(s), r = sample_row(s);
    uint8_t a = erase ? colour(t, COLOUR_WINDOW_NORMAL) : colour(t, COLOUR_WINDOW_BORDER);
    const FrameSet& f = single_frame;
    auto cell = [&](int dc, int dr, uint8_t ch) { put_cell(t, c + dc, r + dr, erase ? ' ' : ch, a); };
    cell(-1, -1, f.ch[0]);
    cell(0, -1, f.ch[1]);
    cell(1, -1, f.ch[2]);
    cell(-1, 0, f.ch[3]);
    cell(1, 0, f.ch[4]);
    cell(-1, 1, f.ch[5]);
    cell(0, 1, f.ch[6]);
    cell(1, 1, f.ch[7]);
}

std::string without_marks(std::string_view label) {
    std::string out;
    for (char c : label)
        if (c != '~') out += c;
    return out;
}

}  // namespace

int colour_picker_move(int s, KeyCode key) {
    switch (key) {
        // Wrapping keeps the column: from 5, Up gives 5 + 224 = 229 in the bottom row; from 250,
        // Down gives 26.
        case KEY_UP: return s - PER_ROW < 0 ? s + 224 : s - PER_ROW;
        case KEY_DOWN: return s + PER_ROW > 255 ? s - 224 : s + PER_ROW;
        case KEY_LEFT: return s == 0 ? 255 : s - 1;
        case KEY_RIGHT: return s == 255 ? 0 : s + 1;
        default: return s;
    }
}

int colour_sample_at(int column, int row) {
    int dc = column - sample_column(0), dr = row - sample_row(0);
    // Odd offsets are the cells between samples, where the box is drawn, so they hit nothing;
    // column 10, row 7 gives offsets 2 and 2, sample 33.
    if (dc < 0 || dr < 0 || dc % 2 != 0 || dr % 2 != 0) return -1;
    if (dc / 2 >= PER_ROW || dr / 2 >= 256 / PER_ROW) return -1;
    return dr / 2 * PER_ROW + dc / 2;
}

uint8_t pick_colour(Tui& t, std::string_view title, uint8_t current) {
    TextState saved = save_text_state(t);
    mouse_hide(t);
    ScreenWindow w;
    if (open_window(t, LEFT, TOP, RIGHT, BOTTOM, w) != 0) return current;
    frame_box(t, without_marks(title), 2);
    for (int a = 0; a < 256; ++a) put_cell(t, sample_column(a), sample_row(a), '*', static_cast<uint8_t>(a));

    int s = current;
    bool chosen = false;
    mouse_flush(t);
    for (;;) {
        draw_box(t, s, false);
        mouse_show(t);
        KeyCode k = 0;
        int x = 0, y = 0;
        for (;;) {
            if (key_waiting(t)) {
                k = read_key(t);
                break;
            }
            if (mouse_presses(t, 0, x, y)) {
                // Mouse positions run eight units per cell from cell 0, so x / 8 + 1 gives the
                // 1-based cell colour_sample_at expects.
                int hit = colour_sample_at(x / 8 + 1, y / 8 + 1);
                k = hit < 0 ? KEY_ESC : hit == s ? KEY_ENTER : 0;
                if (hit >= 0 && hit != s) {
                    mouse_hide(t);
                    draw_box(t, s, true);
                    s = hit;
                }
                break;
            }
            wait_for_input(t);
        }
        mouse_hide(t);
        // A click on another sample has already erased and moved the box, so the loop only redraws
        // it.
        if (k == 0) continue;  // a click chose another sample
        if (k == KEY_ENTER || k == KEY_ESC) {
            chosen = k == KEY_ENTER;
            break;
        }
        // Other keys erase the box first; a non-arrow key leaves s unchanged and the box is drawn
        // again in place.
        draw_box(t, s, true);
        s = colour_picker_move(s, k);
    }
    unframe_window(t);
    close_window(t, w);
    restore_text_state(t, saved);
    return chosen ? static_cast<uint8_t>(s) : current;
}

}  // namespace drav
