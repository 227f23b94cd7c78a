#include "tui/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "tui/keyboard_mouse.h"
#include "tui/text_state.h"

namespace drav {

namespace {

constexpr uint8_t ARROW_UP = 30, ARROW_DOWN = 31;
constexpr uint8_t TRACK = 0xB1, VISIBLE = 0xB2, THUMB = 0xFE;
// An arrow repeats once more than seven BIOS ticks (55 ms each) have passed.
constexpr uint32_t REPEAT_AFTER_MS = 7 * 55;

}  // namespace

void draw_scroll_bar(Tui& t, int last, int top, int page, int selected) {
    TextState saved = save_text_state(t);
    int column = saved.right + 1;
    int first_row = saved.top, last_row = saved.bottom;
    if (column > SCREEN_COLUMNS) return;
    uint8_t attr = colour(t, COLOUR_MARKER);
    int span = last_row - first_row - 1;
    if (last <= 0 || span <= 0) {
        for (int r = first_row; r <= last_row; ++r) put_cell(t, column, r, ' ', attr);
        return;
    }
    // 16-bit values with a 32-bit product, as the list fields are.
    auto scale = [&](int v) { return static_cast<int>(static_cast<int32_t>(static_cast<int16_t>(v)) * span / last); };
    int thumb = scale(selected);
    if (thumb == span) --thumb;
    int first = scale(top);
    int final = scale(top + page);
    put_cell(t, column, first_row, ARROW_UP, attr);
    for (int k = 0; k < span; ++k) {
        uint8_t ch = (k < first || k > final) ? TRACK : k == thumb ? THUMB : VISIBLE;
        put_cell(t, column, first_row + 1 + k, ch, attr);
    }
    put_cell(t, column, last_row, ARROW_DOWN, attr);
}

int scroll_bar_hit(Tui& t, int x, int y, int last, int, int, int selected) {
    const TextState& s = t.text;
    int right = s.right, top_row = s.top, bottom_row = s.bottom;
    int span = bottom_row - top_row - 1;
    int column = x / 8 + 1, row = y / 8 + 1;
    if (column != right + 1 || row < top_row || row > bottom_row) return -1;
    if (row == top_row) {
        t.arrows.up = 0;
        return selected - 1;
    }
    if (row == bottom_row) {
        t.arrows.down = 0;
        return selected + 1;
    }
    if (span <= 0 || last < 0) return -1;
    int32_t index = (static_cast<int32_t>(y - 8 * (top_row - 1)) * last / span) / 8;
    return static_cast<int>(std::clamp<int32_t>(index, 0, std::max(last, 0)));
}

int scroll_arrow_repeat(Tui& t) {
    const TextState& s = t.text;
    if ((mouse_buttons_down(t) & 1) != 0 && mouse_x(t) / 8 + 1 == s.right + 1) {
        int row = mouse_y(t) / 8 + 1;
        uint32_t now = t.console.ticks_ms();
        if (now == 0) now = 1;  // 0 means "not running"
        if (row == s.top || row == s.bottom) {
            uint32_t& timer = row == s.top ? t.arrows.up : t.arrows.down;
            if (timer == 0) {
                timer = now;
                return 0;
            }
            if (now - timer > REPEAT_AFTER_MS) return row == s.top ? -1 : 1;
            return 0;
        }
    }
    t.arrows.up = 0;
    t.arrows.down = 0;
    return 0;
}

}  // namespace drav
