// The scroll-bar column just right of a list window: arrows at both ends, a
// shaded track with the visible part brighter and a block for the selection.
#pragma once

#include "tui/tui.h"

namespace drav {

// Draws the bar for the current window in the Marker colour.
void draw_scroll_bar(Tui& t, int last, int top, int page, int selected);
// The item a click at pixel (x, y) asks for (selected - 1 on the up arrow,
// selected + 1 on the down arrow), or -1 off the bar. The window is the
// current one.
int scroll_bar_hit(Tui& t, int x, int y, int last, int top, int page, int selected);
// While the left button is held on an arrow: -1 (scroll up one) or 1 (down
// one) at a typematic pace, the first step about 0.4 s after it was first
// seen there and then one about every 0.11 s; else 0. Between steps the
// caller waits for input (wait_for_input polls every tick while a button is
// held), so a held arrow never spins.
int scroll_arrow_repeat(Tui& t);

}  // namespace drav
