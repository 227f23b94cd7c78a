// The left-button regions of the shell screen, double clicks and the other
// buttons.
#include "listing/listing.h"
#include "shell/panel.h"
#include "shell_fixture.h"

namespace drav::test {
namespace {

// Converts a 1-based screen cell to the pixel coordinate left_button takes, at 8 pixels per cell.
// It is used for rows too: column 10 gives 72 and row 2 gives 8.
int px(int column) { return (column - 1) * 8; }

class MouseTest : public ShellTest {
protected:
    void SetUp() override {
        drives.make_dir("c/SUB");
        drives.write_file("c/FILE.TXT", std::string(42, 'f'));
        drives.write_file("c/MORE.TXT", "m");
        start();
        // Setup stops unless mouse_reset returns a positive value, because the click tests need a
        // mouse.
        ASSERT_GT(mouse_reset(tui()), 0);
        // Alt+1 fixes the sort order so that row_of positions are stable.
        key(alt_digit(1));
    }
    // Screen row of an entry.
    int row_of(const std::string& name) { return PANEL_TOP + index_of(name) - state().panel.panel_list.top; }
    // With twice set, a press and a release are queued 100 ms ahead at 0-based cells. The direct
    // left_button call that follows then acts as the second click.
    ClickOutcome click(int column, int row, KeyCode& key, bool twice = false) {
        if (twice) {
            console.push_delay(100);
            console.push_press(0, column - 1, row - 1);
            console.push_release(0, column - 1, row - 1);
        }
        return left_button(state(), px(column), px(row), key);
    }
};

TEST_F(MouseTest, FixedPlacesGiveTheirKeys) {
    struct Case {
        int column, row;
        KeyCode key;
    } cases[] = {
        {1, 1, KEY_ESC},       {10, 1, KEY_ESC},       // the title
        {52, 25, KEY_SPACE},   {67, 25, KEY_SPACE},    // the status corner
        {4, 2, 0x1500},        {80, 2, 0x1500},        // the location line: Directory
    };
    for (const Case& c : cases) {
        // The key starts at 1, so a click that leaves it unwritten fails the comparison.
        KeyCode key = 1;
        EXPECT_EQ(click(c.column, c.row, key), ClickOutcome::event) << c.column << "," << c.row;
        EXPECT_EQ(key, c.key) << c.column << "," << c.row;
    }
    KeyCode key = 0;
    // Column 51 on row 25 and column 3 on row 2 lie just outside the status corner and the
    // location line, so they give elsewhere.
    EXPECT_EQ(click(51, 25, key), ClickOutcome::elsewhere);
    EXPECT_EQ(click(3, 2, key), ClickOutcome::elsewhere);
}

TEST_F(MouseTest, DoubleClicksOnTheColumnsOfARow) {
    struct Case {
        int column;
        KeyCode key;
    } cases[] = {{4, KEY_ENTER}, {16, KEY_ENTER}, {17, KEY_DEL}, {24, KEY_DEL}, {42, ctrl_key('T')}, {46, ctrl_key('T')},
                 {47, ctrl_key('D')}, {79, ctrl_key('D')}};
    for (const Case& c : cases) {
        // The selection is reset to SUB on each pass, so the first click must move it to FILE.TXT.
        ASSERT_EQ(select_by_name(state().panel, "SUB"), 1);
        KeyCode key = 1;
        EXPECT_EQ(click(c.column, row_of("FILE.TXT"), key), ClickOutcome::event);
        EXPECT_EQ(key, 0) << "a single click only selects, column " << c.column;
        EXPECT_EQ(selected_name(), "FILE.TXT");
        EXPECT_EQ(click(c.column, row_of("FILE.TXT"), key, true), ClickOutcome::event);
        EXPECT_EQ(key, c.key) << "column " << c.column;
    }
    KeyCode key = 0;
    EXPECT_EQ(click(30, row_of("FILE.TXT"), key), ClickOutcome::elsewhere);  // the date
}

TEST_F(MouseTest, MarkColumnTogglesFilesOnly) {
    KeyCode key = 0;
    int file = index_of("FILE.TXT");
    // A click in column 1 or 2 on a file toggles its mark and returns wait_on. Row 2 then begins
    // with the mark count " 1".
    EXPECT_EQ(click(2, row_of("FILE.TXT"), key), ClickOutcome::wait_on);
    EXPECT_EQ(state().panel.entries[file].marked, 1);
    EXPECT_EQ(row(2).substr(0, 2), " 1");
    EXPECT_EQ(static_cast<uint8_t>(row(row_of("FILE.TXT"))[0]), 0xAF);
    EXPECT_EQ(click(1, row_of("FILE.TXT"), key), ClickOutcome::wait_on);
    EXPECT_EQ(state().panel.entries[file].marked, 0);
    // Column 3 on a directory's row is outside the mark column and marks nothing.
    EXPECT_EQ(click(3, row_of("SUB"), key), ClickOutcome::elsewhere);
    EXPECT_EQ(state().panel.entries[index_of("SUB")].marked, 0);
}

TEST_F(MouseTest, BelowTheLastEntryNothingIsSelected) {
    int last = state().panel.panel_list.last;
    int selected = state().panel.panel_list.selected;
    KeyCode key = 0;
    // A click on a row past the last entry gives elsewhere and leaves the selection unchanged.
    EXPECT_EQ(click(8, PANEL_TOP + last + 2, key), ClickOutcome::elsewhere);
    EXPECT_EQ(state().panel.panel_list.selected, selected);
}

TEST_F(MouseTest, DoubleClickOnTheSizeReachesDelete) {
    int deletes = 0;
    // Main menu item 8 is Delete; its action is replaced by a counter.
    state().menus.main_menu.items[8].action = [&deletes](KeyCode k) { return k == 0 ? (++deletes, MenuResult::Done) : MenuResult::NotMine; };
    int r = row_of("MORE.TXT");
    console.push_delay(50);  // after the turn's mouse flush
    // Cell 19 is screen column 20, inside columns 17 to 24, where a double click gives KEY_DEL.
    console.push_press(0, 19, r - 1);
    console.push_release(0, 19, r - 1);
    console.push_delay(100);
    console.push_press(0, 19, r - 1);
    console.push_release(0, 19, r - 1);
    console.push_delay(400);
    keys({});
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(selected_name(), "MORE.TXT");
}

TEST_F(MouseTest, MenuBarClickRunsTheItemAndMiddleButtonOpensTheBar) {
    int runs = 0;
    state().menus.menu_bar.items[1].action = [&runs](KeyCode k) { return k == 0 ? (++runs, MenuResult::Done) : MenuResult::NotMine; };  // Drive
    // Drive starts after the bar's column 15, the width of "Director~y" and two more columns.
    // push_click takes 0-based cells, hence the minus one.
    int drive_column = 15 + label_width("Director~y") + 2;
    console.push_delay(50);
    console.push_click(0, drive_column - 1, 0);
    console.push_delay(400);
    keys({});
    EXPECT_EQ(runs, 1);
    // The middle button opens the bar; D there runs Drive again.
    console.push_delay(50);
    console.push_click(2, 40, 12);
    console.push_delay(400);
    keys({'D'});
    EXPECT_EQ(runs, 2);
}

TEST_F(MouseTest, ScrollBarClicksMoveTheSelection) {
    // Forty more files and a reload make the list longer than one page.
    for (int i = 0; i < 40; ++i) drives.write_file("c/F" + std::to_string(100 + i), "x");
    state().flags.reload_pending = true;
    keys({});
    const ScrollList& l = state().panel.panel_list;
    ASSERT_EQ(l.selected, 0);
    KeyCode key = 0;
    EXPECT_EQ(click(80, panel_bottom(tui()), key), ClickOutcome::event);  // the down arrow
    EXPECT_EQ(key, KEY_DOWN);
    // A click on the track near the bottom gives no key but moves the selection past the first
    // page, and top follows so the selection stays in view.
    EXPECT_EQ(click(80, panel_bottom(tui()) - 1, key), ClickOutcome::event);  // the track near the end
    EXPECT_EQ(key, 0);
    EXPECT_GT(l.selected, l.page);
    EXPECT_LE(l.top, l.selected);
    EXPECT_LE(l.selected, l.top + l.page);
}

}  // namespace
}  // namespace drav::test
