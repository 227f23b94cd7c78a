#include "tui/scroll_list.h"

#include "tui/scroll_bar.h"
#include "tui_fixture.h"

namespace drav {
namespace {

// A list of "item N" rows in a 5-row window at rows 3..7, columns 1..20;
// the selected row is drawn in 0x70.
class ScrollListTest : public TuiTest {
protected:
    void make(int count, int page = 4) {
        set_window(tui, 1, 3, 20, 3 + page);
        scroll_list_init(list, [this](int index, bool highlighted) {
            drawn.push_back(index);
            set_attribute(tui, highlighted ? 0x70 : 0x07);
            if (index <= list.last) put_clipped(tui, "item " + std::to_string(index));
            clear_to_eol(tui);
        }, page, count - 1);
        scroll_list_redraw(tui, list);
        drawn.clear();
    }
    std::string row(int r) const {
        std::string s = text(1, 2 + r, 20);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    int selected_row() const {
        for (int r = 1; r <= list.page + 1; ++r)
            if (attr(1, 2 + r) == 0x70) return r;
        return 0;
    }
    ScrollList list;
    std::vector<int> drawn;
};

TEST_F(ScrollListTest, RedrawShowsItemsThenBlankRows) {
    make(3);
    EXPECT_EQ(row(1), "item 0");
    EXPECT_EQ(row(3), "item 2");
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(selected_row(), 1);
}

TEST_F(ScrollListTest, EmptyListIgnoresEveryMove) {
    make(0);
    using Move = void (*)(Tui&, ScrollList&);
    for (Move move : {scroll_list_down, scroll_list_up, scroll_list_page_down, scroll_list_page_up,
                      scroll_list_home, scroll_list_end}) {
        move(tui, list);
        EXPECT_EQ(list.top, 0);
        EXPECT_EQ(list.selected, 0);
    }
    EXPECT_TRUE(drawn.empty());
}

TEST_F(ScrollListTest, LineMovesRedrawTwoRowsAndScrollAtTheEdges) {
    make(10);
    scroll_list_down(tui, list);
    EXPECT_EQ(drawn, (std::vector<int>{0, 1}));
    EXPECT_EQ(selected_row(), 2);

    for (int i = 0; i < 3; ++i) scroll_list_down(tui, list);
    EXPECT_EQ(list.selected, 4);
    EXPECT_EQ(list.top, 0);
    drawn.clear();
    scroll_list_down(tui, list);  // on the bottom row: the window scrolls
    EXPECT_EQ(drawn, (std::vector<int>{4, 5}));
    EXPECT_EQ(list.top, 1);
    EXPECT_EQ(row(1), "item 1");
    EXPECT_EQ(row(5), "item 5");
    EXPECT_EQ(selected_row(), 5);

    for (int i = 0; i < 4; ++i) scroll_list_up(tui, list);
    EXPECT_EQ(list.selected, 1);
    drawn.clear();
    scroll_list_up(tui, list);  // on the top row: scrolls down
    EXPECT_EQ(drawn, (std::vector<int>{1, 0}));
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(row(1), "item 0");
    EXPECT_EQ(row(5), "item 4");

    drawn.clear();
    scroll_list_up(tui, list);  // at item 0: only the highlight again
    EXPECT_EQ(drawn, std::vector<int>{0});
    EXPECT_EQ(list.selected, 0);
}

TEST_F(ScrollListTest, DownAtTheLastItemChangesNothing) {
    make(3);
    scroll_list_end(tui, list);
    drawn.clear();
    scroll_list_down(tui, list);
    EXPECT_EQ(drawn, std::vector<int>{2});
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(list.top, 0);  // End with last < page keeps top at 0
}

// Selecting an item out of view: below the page it comes to the first row,
// except near the end, where the page ends with the last item instead of
// leaving empty rows; above the page the list scrolls up to it.
TEST_F(ScrollListTest, SelectScrollsTheItemIntoView) {
    struct Case {
        int count, top, selected, index, want_top;
    };
    const Case cases[] = {
        {20, 0, 0, 3, 0},     // already in view: nothing scrolls
        {20, 0, 0, 9, 9},     // below, with a full page after it
        {20, 0, 0, 18, 15},   // below, near the end: the last page stays full
        {20, 0, 0, 19, 15},   // the last item
        {20, 15, 15, 2, 2},   // above the page
        {3, 0, 0, 2, 0},      // a list shorter than the page
    };
    for (const Case& c : cases) {
        make(c.count);
        list.top = c.top;
        list.selected = c.selected;
        scroll_list_select(list, c.index);
        EXPECT_EQ(list.selected, c.index) << c.count << " items, select " << c.index;
        EXPECT_EQ(list.top, c.want_top) << c.count << " items, select " << c.index;
        EXPECT_LE(list.top, c.index);
        EXPECT_LE(c.index, list.top + list.page);
    }
}

TEST_F(ScrollListTest, PageMoves) {
    struct Case {
        int count, top, selected;
        void (*move)(Tui&, ScrollList&);
        int want_top, want_selected;
    };
    const Case cases[] = {
        {20, 0, 2, scroll_list_page_down, 4, 6},
        {20, 12, 13, scroll_list_page_down, 16, 17},
        {20, 14, 15, scroll_list_page_down, 18, 19},  // selected clamped to last
        {20, 15, 16, scroll_list_page_down, 15, 19},  // top + page >= last: top stays
        {20, 6, 7, scroll_list_page_up, 2, 3},
        {20, 3, 5, scroll_list_page_up, 0, 1},
        {20, 2, 3, scroll_list_page_up, 0, 0},
        {20, 7, 9, scroll_list_end, 15, 19},
        {20, 7, 9, scroll_list_home, 0, 0},
    };
    for (const Case& c : cases) {
        make(c.count);
        list.top = c.top;
        list.selected = c.selected;
        c.move(tui, list);
        EXPECT_EQ(list.top, c.want_top) << c.top << "/" << c.selected;
        EXPECT_EQ(list.selected, c.want_selected) << c.top << "/" << c.selected;
        EXPECT_EQ(row(1), "item " + std::to_string(list.top));
    }
}

class ScrollBarTest : public TuiTest {
protected:
    ScrollBarTest() { set_window(tui, 1, 3, 79, 24); }  // the panel: bar in column 80
    std::string bar() const {
        std::string s;
        for (int r = 3; r <= 24; ++r) s += static_cast<char>(ch(80, r));
        return s;
    }
};

TEST_F(ScrollBarTest, Drawing) {
    draw_scroll_bar(tui, 0, 0, 21, 0);
    EXPECT_EQ(bar(), std::string(22, ' '));

    // 100 items, top 0, selected 0: 20 track rows; visible part rows 0..4.
    draw_scroll_bar(tui, 99, 0, 21, 0);
    std::string b = bar();
    EXPECT_EQ(b[0], '\x1E');
    EXPECT_EQ(b[21], '\x1F');
    EXPECT_EQ(b.substr(1, 5), "\xFE\xB2\xB2\xB2\xB2");
    EXPECT_EQ(b.substr(6, 15), std::string(15, '\xB1'));
    EXPECT_EQ(attr(80, 10), colour(tui, COLOUR_MARKER));

    draw_scroll_bar(tui, 99, 78, 21, 99);  // the thumb never sits past the track
    b = bar();
    EXPECT_EQ(b[20], '\xFE');
    EXPECT_EQ(tui.text.left, 1);  // the list window is still current
    EXPECT_EQ(tui.text.bottom, 24);
}

TEST_F(ScrollBarTest, Hits) {
    struct Case {
        int column, row;
        int want;
    };
    // 100 items, selected 40.
    const Case cases[] = {
        {79, 10, -1},  // in the list, not the bar
        {80, 2, -1},   // above the bar
        {80, 3, 39},   // up arrow
        {80, 24, 41},  // down arrow
        {80, 4, 4},    // first track row: about last / span
        {80, 23, 99},  // last track row: last
    };
    for (const Case& c : cases) EXPECT_EQ(scroll_bar_hit(tui, px(c.column), py(c.row), 99, 30, 21, 40), c.want) << c.row;
}

// Above 32,767 items the thumb still follows the selection (the old 16-bit
// arithmetic put it at the top).
TEST_F(ScrollBarTest, ThumbFollowsTheSelectionInHugeLists) {
    struct Case {
        int last, selected;
        size_t thumb_row;  // in bar(): 0 is the up arrow
    };
    const Case cases[] = {
        {66000, 66000, 20},  // End of a 66,001-member archive: the last track row
        {66000, 33000, 11},  // the middle
        {40000, 0, 1},
        {1999999, 1000000, 11},
    };
    for (const Case& c : cases) {
        draw_scroll_bar(tui, c.last, std::max(c.selected - 21, 0), 21, c.selected);
        EXPECT_EQ(bar().find('\xFE'), c.thumb_row) << c.last << " " << c.selected;
        // A click on the thumb's row asks for an item near the selection.
        int item = scroll_bar_hit(tui, px(80), py(3 + static_cast<int>(c.thumb_row)), c.last, 0, 21, c.selected);
        EXPECT_NEAR(item, c.selected, c.last / 20 + 1) << c.last << " " << c.selected;
    }
}

// Held on an arrow, the list moves like a held key: nothing for about
// 0.4 s, then a steady rate; never a step per call.
TEST_F(ScrollBarTest, HeldArrowRepeatsAtATypematicPace) {
    console.push_press(0, 79, 23);  // the down arrow (0-based cell)
    mouse_buttons_down(tui);
    int steps = 0;
    uint32_t start = console.ticks_ms();
    uint32_t first_step = 0;
    while (console.ticks_ms() - start < 2000) {
        int r = scroll_arrow_repeat(tui);
        EXPECT_GE(r, 0);
        if (r == 1 && steps++ == 0) first_step = console.ticks_ms() - start;
        EXPECT_EQ(scroll_arrow_repeat(tui), 0);  // asked again at once: no step
        wait_for_input(tui);  // a tick passes while the button is held
    }
    EXPECT_GE(first_step, 385u);
    EXPECT_LE(first_step, 450u);
    // (2000 - 385) / 110 steps, give or take one.
    EXPECT_GE(steps, 14);
    EXPECT_LE(steps, 16);
}

TEST_F(ScrollBarTest, ArrowRepeatsAfterAbout400ms) {
    console.push_press(0, 79, 2);  // held on the up arrow (0-based cell)
    mouse_buttons_down(tui);
    EXPECT_EQ(scroll_arrow_repeat(tui), 0);  // starts the timer
    console.push_delay(300);
    console.push_move(79, 2);
    while (!console.script_done()) wait_for_input(tui);
    EXPECT_EQ(scroll_arrow_repeat(tui), 0);
    console.push_delay(200);
    console.push_move(79, 2);
    while (!console.script_done()) wait_for_input(tui);
    EXPECT_EQ(scroll_arrow_repeat(tui), -1);
    EXPECT_EQ(scroll_arrow_repeat(tui), 0);  // the next step is a period away
    console.push_delay(120);
    console.push_move(79, 2);
    while (!console.script_done()) wait_for_input(tui);
    EXPECT_EQ(scroll_arrow_repeat(tui), -1);

    console.push_release(0, 79, 2);
    while (!console.script_done()) wait_for_input(tui);
    EXPECT_EQ(scroll_arrow_repeat(tui), 0);
    EXPECT_EQ(tui.arrows.up, 0u);

    console.push_press(0, 79, 23);  // the down arrow
    while (!console.script_done()) wait_for_input(tui);
    EXPECT_EQ(scroll_arrow_repeat(tui), 0);
    console.push_delay(500);
    console.push_move(79, 23);
    while (!console.script_done()) wait_for_input(tui);
    EXPECT_EQ(scroll_arrow_repeat(tui), 1);
}

}  // namespace
}  // namespace drav
