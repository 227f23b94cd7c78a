// The list engine shared by the file panel, the tree window and the print
// queue: first visible item, selected item, item count and a row painter.
// The list draws into the current window (row 1 shows item `top`); moving
// by one line redraws two rows and scrolls the window by a row at its edges.
#pragma once

#include <functional>

namespace drav {

struct Tui;

// Draws one row, with the cursor at column 1 of the row in the current
// window: the item of that index, or a blank row when index > last.
using DrawItemFn = std::function<void(int index, bool highlighted)>;

struct ScrollList {
    int top = 0;        // item shown on the first row
    int selected = 0;   // selected item
    int last = -1;      // item count - 1; -1 for an empty list
    int page = 0;       // rows - 1
    DrawItemFn draw;
};

void scroll_list_init(ScrollList& list, DrawItemFn draw, int page, int last);
// Selects item index and scrolls it into view, drawing nothing: an item below
// the last visible row becomes the first visible row (or the page ends with
// the last item, when fewer items follow than the page holds); one above the
// first visible row is reached by scrolling up to it.
void scroll_list_select(ScrollList& list, int index);
void scroll_list_redraw(Tui& t, ScrollList& list);
void scroll_list_draw_selected(Tui& t, ScrollList& list, bool highlighted);
void scroll_list_down(Tui& t, ScrollList& list);
void scroll_list_up(Tui& t, ScrollList& list);
void scroll_list_page_down(Tui& t, ScrollList& list);
void scroll_list_page_up(Tui& t, ScrollList& list);
void scroll_list_home(Tui& t, ScrollList& list);
void scroll_list_end(Tui& t, ScrollList& list);

}  // namespace drav
