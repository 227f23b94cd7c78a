#include "tui/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "tui/keyboard_mouse.h"
#include "tui/text_state.h"

namespace drav {

namespace {

constexpr uint8_t ARROW_UP = 30, ARROW_DOWN = 31;
constexpr uint8_t TRACK = 0xB1, VISIBLE = 0xB2, THUMB = 0xFE;
// A held arrow repeats like a held key: the first step after seven BIOS
// ticks (55 ms each), then one every two ticks (about nine a second).
constexpr uint32_t REPEAT_AFTER_MS = 7 * 55;
constexpr uint32_t REPEAT_EVERY_MS = 2 * 55;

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
    // 64-bit products: a list may hold far more than 32,767 items.
    auto scale = [&](int v) { return static_cast<int>(static_cast<int64_t>(v) * span / last); };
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
    int64_t index = (static_cast<int64_t>(y - 8 * (top_row - 1)) * last / span) / 8;
    return static_cast<int>(std::clamp<int64_t>(index, 0, std::max(last, 0)));
}

int scroll_arrow_repeat(Tui& t) {
    const TextState& s = t.text;
    if ((mouse_buttons_down(t) & 1) != 0 && mouse_x(t) / 8 + 1 == s.right + 1) {
        int row = mouse_y(t) / 8 + 1;
        uint32_t now = t.console.ticks_ms();
        if (now == 0) now = 1;  // 0 means "not running"
        if (row == s.top || row == s.bottom) {
            // The timer holds the moment of the next step.
            uint32_t& timer = row == s.top ? t.arrows.up : t.arrows.down;
            if (timer == 0) {
                timer = now + REPEAT_AFTER_MS;
                if (timer == 0) timer = 1;
                return 0;
            }
            if (static_cast<int32_t>(now - timer) < 0) return 0;
            // One step per period; a caller that was away long gets no burst.
            timer += REPEAT_EVERY_MS;
            if (static_cast<int32_t>(now - timer) >= 0) timer = now + REPEAT_EVERY_MS;
            if (timer == 0) timer = 1;
            return row == s.top ? -1 : 1;
        }
    }
    t.arrows.up = 0;
    t.arrows.down = 0;
    return 0;
}

}  // namespace drav
