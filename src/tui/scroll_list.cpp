/*
 * Moves a selection through a list of last + 1 items shown in page + 1 rows of the current window,
 * keeping top and selected in step and painting rows through the list's draw callback. Line moves
 * repaint only the old and new selected rows and shift the window by one row at an edge, while
 * page, home and end moves repaint every row. Each drawing move returns at once on an empty list.
 */
#include "tui/scroll_list.h"

#include <algorithm>

#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

// Row 1 shows item top, so item index goes on row index - top + 1; a row past last is never
// highlighted, whatever the caller asks.
void draw_row(Tui& t, ScrollList& l, int index, bool highlighted) {
    goto_xy(t, 1, index - l.top + 1);
    if (l.draw) l.draw(index, index <= l.last && highlighted);
}

}  // namespace

void scroll_list_init(ScrollList& list, DrawItemFn draw, int page, int last) {
    list.top = 0;
    list.selected = 0;
    list.draw = std::move(draw);
    list.page = page;
    list.last = last;
}

void scroll_list_redraw(Tui& t, ScrollList& l) {
    // Paints page + 1 rows, from top to top + page: with page 9 and top 3, items 3 to 12.
    for (int i = l.top; i - l.top <= l.page; ++i) draw_row(t, l, i, i == l.selected);
}

void scroll_list_draw_selected(Tui& t, ScrollList& l, bool highlighted) { draw_row(t, l, l.selected, highlighted); }

void scroll_list_down(Tui& t, ScrollList& l) {
    if (l.last < 0) return;
    if (l.selected < l.last) {
        draw_row(t, l, l.selected, false);
        if (l.selected < l.top + l.page) {
            ++l.selected;
        } else {
            // On the last visible row the window scrolls up one row, leaving the bottom row blank
            // for the new selection. With top 0, page 9 and selected 9, selected and top become 10
            // and 1.
            ++l.selected;
            ++l.top;
            goto_xy(t, 1, 1);
            delete_row(t);
        }
    }
    draw_row(t, l, l.selected, true);
}

void scroll_list_up(Tui& t, ScrollList& l) {
    if (l.last < 0) return;
    if (l.selected > 0) {
        draw_row(t, l, l.selected, false);
        if (l.selected > l.top) {
            --l.selected;
        } else {
            // On the first visible row the bottom row is removed and a blank row opened at row 1,
            // where the new selection is then drawn.
            goto_xy(t, 1, l.page + 1);
            delete_row(t);
            --l.selected;
            --l.top;
            goto_xy(t, 1, 1);
            insert_row(t);
        }
    }
    draw_row(t, l, l.selected, true);
}

void scroll_list_page_up(Tui& t, ScrollList& l) {
    if (l.last < 0) return;
    l.top = l.top > l.page ? l.top - l.page : 0;
    l.selected = std::max(l.selected - l.page, 0);
    scroll_list_redraw(t, l);
}

void scroll_list_page_down(Tui& t, ScrollList& l) {
    if (l.last < 0) return;
    // A whole page is moved only while items lie past the last visible row; otherwise just the
    // selection jumps to the last item.
    if (l.top + l.page < l.last) {
        l.top += l.page;
        l.selected = std::min(l.selected + l.page, l.last);
    } else {
        l.selected = l.last;
    }
    scroll_list_redraw(t, l);
}

void scroll_list_select(ScrollList& l, int index) {
    l.selected = index;
    // Below the page: the item comes to the first row, but never so far that
    // rows stay empty under the last item.
    if (l.selected > l.top + l.page) l.top = std::min(l.selected, std::max(l.last - l.page, 0));
    if (l.selected < l.top) l.top = l.selected;
}

void scroll_list_home(Tui& t, ScrollList& l) {
    if (l.last < 0) return;
    l.top = 0;
    l.selected = 0;
    scroll_list_redraw(t, l);
}

void scroll_list_end(Tui& t, ScrollList& l) {
    if (l.last < 0) return;
    l.selected = l.last;
    // The page ends on the last item, or starts at 0 when every item fits.
    l.top = std::max(l.last - l.page, 0);
    scroll_list_redraw(t, l);
}

}  // namespace drav
