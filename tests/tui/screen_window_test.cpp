#include "tui/screen_window.h"

#include "tui/boxes.h"
#include "tui/keyboard_mouse.h"
#include "tui_fixture.h"

namespace drav {
namespace {

using ScreenWindowTest = TuiTest;

void expect_same_state(const TextState& a, const TextState& b) {
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_EQ(a.attribute, b.attribute);
    EXPECT_EQ(a.cursor_column, b.cursor_column);
    EXPECT_EQ(a.cursor_row, b.cursor_row);
}

// Opens a framed, titled, filled box the way every box is drawn.
void draw_box(Tui& t, ScreenWindow& w, int left, int top, int right, int bottom) {
    ASSERT_EQ(open_window(t, left, top, right, bottom, w), 0);
    set_attribute(t, colour(t, COLOUR_WINDOW_BORDER));
    draw_frame(t, single_frame);
    draw_title(t, "Error", single_frame, 5);
    set_attribute(t, colour(t, COLOUR_WINDOW_NORMAL));
    clear_window(t);
    put_text(t, "some text that is long enough to wrap and scroll the window");
}

TEST_F(ScreenWindowTest, OpenFrameCloseLeavesEverythingAsItWas) {
    set_window(tui, 3, 2, 70, 20);
    set_attribute(tui, 0x5A);
    goto_xy(tui, 7, 4);
    auto cells = console.screen().cells;
    TextState before = save_text_state(tui);

    ScreenWindow w;
    draw_box(tui, w, 20, 5, 50, 12);
    EXPECT_NE(console.screen().cells, cells);
    unframe_window(tui);
    close_window(tui, w);

    EXPECT_EQ(console.screen().cells, cells);
    expect_same_state(save_text_state(tui), before);
    EXPECT_FALSE(w.open);
}

TEST_F(ScreenWindowTest, NestedWindowsClosedInReverseOrderRestoreTheScreen) {
    auto cells = console.screen().cells;
    ScreenWindow outer, inner;
    draw_box(tui, outer, 10, 3, 60, 15);
    auto with_outer = console.screen().cells;
    draw_box(tui, inner, 40, 10, 70, 20);  // covers the outer frame's corner
    EXPECT_EQ(inner.saved[0], with_outer[9 * 80 + 39]);  // saved cells hold the outer box

    unframe_window(tui);
    close_window(tui, inner);
    EXPECT_EQ(console.screen().cells, with_outer);
    unframe_window(tui);
    close_window(tui, outer);
    EXPECT_EQ(console.screen().cells, cells);
}

// A new height with two overlapping boxes open: the screen beneath is laid
// out afresh, both boxes show as before, and closing them in turn uncovers
// the new screen, with the outer box where the inner one covered it.
TEST_F(ScreenWindowTest, ResizeLaysTheScreenOutAfreshBeneathOpenWindows) {
    ScreenWindow outer, inner;
    draw_box(tui, outer, 10, 3, 60, 15);
    auto with_outer = console.screen().cells;
    draw_box(tui, inner, 40, 10, 70, 20);
    auto with_both = console.screen().cells;
    TextState in_inner = save_text_state(tui);

    int relayouts = 0;
    tui.relayout = [&] {
        ++relayouts;
        for (int r = 0; r < console.screen().rows; ++r)
            for (int c = 0; c < SCREEN_COLUMNS; ++c) console.screen().at(c, r) = {'.', 0x1F};
    };
    console.resize_rows(30);
    pump_input(tui);
    ASSERT_TRUE(tui.screen_resized);
    relayout_under_windows(tui);
    EXPECT_FALSE(tui.screen_resized);
    EXPECT_EQ(relayouts, 1);
    expect_same_state(save_text_state(tui), in_inner);

    auto cell = [&](int column, int row) { return console.screen().at(column - 1, row - 1); };
    auto old = [&](const std::vector<Cell>& cells, int column, int row) { return cells[(row - 1) * 80 + column - 1]; };
    const Cell fresh{'.', 0x1F};
    for (int r : {1, 2, 16, 21, 30}) EXPECT_EQ(cell(1, r), fresh) << r;
    for (int r = 10; r <= 20; ++r) EXPECT_EQ(cell(55, r), old(with_both, 55, r)) << r;  // the inner box
    EXPECT_EQ(cell(20, 5), old(with_both, 20, 5));                                         // the outer box
    EXPECT_EQ(cell(71, 20), fresh);

    unframe_window(tui);
    close_window(tui, inner);
    EXPECT_EQ(cell(45, 12), old(with_outer, 45, 12));  // the outer box, where the inner one was
    EXPECT_EQ(cell(65, 18), fresh);
    unframe_window(tui);
    close_window(tui, outer);
    for (int r = 1; r <= 30; ++r)
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(cell(c, r), fresh) << c << "," << r;
    EXPECT_TRUE(tui.open_windows.empty());
}

// A window that goes away without being closed (a box left by an exception)
// is no longer laid out again.
TEST_F(ScreenWindowTest, AWindowDestroyedOpenLeavesTheStack) {
    {
        ScreenWindow w;
        draw_box(tui, w, 10, 3, 60, 15);
        ScreenWindow copy = w;
        EXPECT_EQ(tui.open_windows.size(), 1u);
    }
    EXPECT_TRUE(tui.open_windows.empty());
}

TEST_F(ScreenWindowTest, FrameLayoutAndTitles) {
    ScreenWindow w;
    ASSERT_EQ(open_window(tui, 11, 4, 30, 8, w), 0);
    set_attribute(tui, 0x1A);
    draw_frame(tui, single_frame);
    draw_title(tui, "Error", single_frame, 5);
    // Corner, three edges, bracket, title, bracket, edges, corner.
    EXPECT_EQ(text(11, 4, 20), "\xDA\xC4\xC4\xC4\xB4" "Error" "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(text(11, 5, 1), "\xB3");
    EXPECT_EQ(text(30, 7, 1), "\xB3");
    EXPECT_EQ(text(11, 8, 20), "\xC0" + std::string(18, '\xC4') + "\xD9");
    EXPECT_EQ(attr(30, 8), 0x1A);
    // The current window is the interior.
    EXPECT_EQ(tui.text.left, 12);
    EXPECT_EQ(tui.text.top, 5);
    EXPECT_EQ(tui.text.right, 29);
    EXPECT_EQ(tui.text.bottom, 7);

    draw_title(tui, "T", single_frame, 2);  // at column 2 the bracket replaces the first edge
    EXPECT_EQ(text(11, 4, 4), "\xDA\xB4T\xC3");
}

TEST_F(ScreenWindowTest, TwoRowWindowGetsTopAndBottomLinesWithoutScrolling) {
    auto above = text(1, 4, 80);
    ScreenWindow w;
    ASSERT_EQ(open_window(tui, 5, 5, 14, 6, w), 0);
    draw_frame(tui, double_frame);
    EXPECT_EQ(text(5, 5, 10), "\xC9" + std::string(8, '\xCD') + "\xBB");
    EXPECT_EQ(text(5, 6, 10), "\xC8" + std::string(8, '\xCD') + "\xBC");
    EXPECT_EQ(text(1, 4, 80), above);
}

TEST_F(ScreenWindowTest, CloseWithoutSavedCellsOnlyRestoresTheState) {
    ScreenWindow w;
    w.previous_left = 2;
    w.previous_top = 3;
    w.previous_right = 40;
    w.previous_bottom = 10;
    w.previous_attribute = 0x4E;
    w.previous_cursor_column = 5;
    w.previous_cursor_row = 6;
    auto cells = console.screen().cells;
    close_window(tui, w);
    EXPECT_EQ(console.screen().cells, cells);
    EXPECT_EQ(tui.text.left, 2);
    EXPECT_EQ(tui.text.bottom, 10);
    EXPECT_EQ(tui.text.attribute, 0x4E);
    EXPECT_EQ(tui.text.cursor_column, 5);
    EXPECT_EQ(tui.text.cursor_row, 6);
}

TEST_F(ScreenWindowTest, WritingWrapsAndScrollsInsideTheWindow) {
    set_window(tui, 10, 10, 14, 11);  // 5 x 2
    set_attribute(tui, 0x07);
    put_text(tui, "abcdefghijklm");
    // "abcde" scrolled off; "fghij" then "klm" + 2 untouched-by-text blanks.
    EXPECT_EQ(text(10, 10, 5), "fghij");
    EXPECT_EQ(text(10, 11, 3), "klm");
    EXPECT_EQ(text(15, 10, 1), std::string(1, static_cast<char>('a' + (14 + 9) % 26)));  // outside untouched

    goto_xy(tui, 1, 1);
    insert_row(tui);
    EXPECT_EQ(text(10, 10, 5), "     ");
    EXPECT_EQ(text(10, 11, 5), "fghij");
    delete_row(tui);
    EXPECT_EQ(text(10, 10, 5), "fghij");
    EXPECT_EQ(text(10, 11, 5), "     ");
}

TEST_F(ScreenWindowTest, BadRectanglesAndPositionsAreIgnored) {
    set_window(tui, 5, 5, 20, 10);
    set_window(tui, 30, 5, 20, 10);  // inverted
    set_window(tui, 1, 1, 81, 10);   // off screen
    EXPECT_EQ(tui.text.left, 5);
    EXPECT_EQ(tui.text.right, 20);
    goto_xy(tui, 3, 2);
    goto_xy(tui, 17, 1);  // outside the 16-column window
    EXPECT_EQ(tui.text.cursor_column, 3);
    EXPECT_EQ(tui.text.cursor_row, 2);
}

TEST_F(ScreenWindowTest, BoxesReadTheColourSlotsWhenTheyOpen) {
    config.colours[COLOUR_WINDOW_BORDER] = 0x2C;
    console.push_delay(100);  // the box waits, and runs the idle hook meanwhile
    console.push_key(KEY_ENTER);
    uint8_t seen = 0;
    tui.idle = [&] { seen = attr(29, 9); };  // the box's top-left corner while it waits
    error_box(tui, "Invalid Directory");
    EXPECT_EQ(seen, 0x2C);
}

TEST_F(ScreenWindowTest, CursorShapeIsRememberedAndRestored) {
    set_cursor_shape(tui, CURSOR_UNDERLINE);
    swap_cursor_shape(tui, CURSOR_HIDDEN);
    EXPECT_EQ(console.screen().cursor_shape, CURSOR_HIDDEN);
    restore_cursor_shape(tui);
    EXPECT_EQ(console.screen().cursor_shape, CURSOR_UNDERLINE);
}

}  // namespace
}  // namespace drav
