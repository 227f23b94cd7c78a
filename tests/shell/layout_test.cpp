// The shell screen follows the terminal's height: the panel takes every row
// between the location line and the bottom line, and page moves, the scroll
// bar and the mouse rows go with it; boxes and menus stay where they are.
#include "listing/listing_line.h"
#include "shell/panel.h"
#include "shell_fixture.h"

namespace drav::test {
namespace {

class LayoutTest : public ShellTest {
protected:
    // 60 files F00.TXT .. F59.TXT under C:\ (with the root entry: 61 rows).
    void make_files() {
        for (int i = 0; i < 60; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "c/F%02d.TXT", i);
            drives.write_file(name, "x");
        }
    }
    int selected() const { return app->state.panel.panel_list.selected; }
    int top() const { return app->state.panel.panel_list.top; }
};

TEST_F(LayoutTest, PanelTakesEveryRowBetweenTheLocationAndTheBottomLine) {
    struct Case {
        int rows;
        int panel_rows;
    };
    for (const Case& c : {Case{24, 21}, Case{25, 22}, Case{48, 45}}) {
        SCOPED_TRACE(c.rows);
        TearDown();
        console = HeadlessConsole(c.rows);
        make_files();
        start();
        ASSERT_GT(mouse_reset(tui()), 0);
        EXPECT_EQ(panel_bottom(tui()), 2 + c.panel_rows);
        EXPECT_EQ(state().panel.panel_list.page, c.panel_rows - 1);
        EXPECT_NE(row(c.rows).find("bytes free"), std::string::npos) << row(c.rows);
        // The last panel row shows an entry; the scroll bar's arrows end it.
        EXPECT_NE(row(c.rows - 1).find(".txt"), std::string::npos) << row(c.rows - 1);
        keys({});
        EXPECT_EQ(static_cast<uint8_t>(row(PANEL_TOP)[79]), 30);
        EXPECT_EQ(static_cast<uint8_t>(row(c.rows - 1)[79]), 31);
        // Page Down moves one panel height.
        int before = selected();
        key(KEY_PGDN);
        EXPECT_EQ(selected(), before + c.panel_rows - 1);
        // A click on the last panel row selects the entry shown there.
        key(KEY_HOME);
        console.push_delay(100);
        console.push_click(0, 7, c.rows - 2);
        console.push_delay(500);
        keys({});
        EXPECT_EQ(selected(), c.panel_rows - 1);
        // The down arrow of the scroll bar is on the last panel row.
        console.push_delay(100);
        console.push_click(0, 79, c.rows - 2);
        console.push_delay(500);
        keys({});
        EXPECT_EQ(selected(), c.panel_rows);
    }
}

TEST_F(LayoutTest, AtTwentyFiveRowsEveryPositionIsTheClassicOne) {
    make_files();
    start();
    EXPECT_EQ(panel_bottom(tui()), 24);
    EXPECT_NE(row(25).find("bytes free"), std::string::npos);
    EXPECT_NE(row(24).find(".txt"), std::string::npos);
}

TEST_F(LayoutTest, ResizeReLaysThePanelKeepingTheSelection) {
    make_files();
    start();
    key(KEY_END);
    int chosen = selected();
    console.resize_rows(30);
    keys({});
    EXPECT_EQ(selected(), chosen);
    EXPECT_EQ(state().panel.panel_list.page, 26);
    EXPECT_NE(row(30).find("bytes free"), std::string::npos) << row(30);
    std::string last_name = listing_line(state().panel, chosen).substr(0, 12);
    EXPECT_EQ(row(29).substr(1, 12), last_name);  // the last entry stays in view, at the bottom
    EXPECT_EQ(row(25).find("bytes free"), std::string::npos) << row(25);

    console.resize_rows(24);
    keys({});
    EXPECT_EQ(selected(), chosen);
    EXPECT_NE(row(24).find("bytes free"), std::string::npos) << row(24);
    EXPECT_EQ(row(23).substr(1, 12), last_name);
    key(KEY_HOME);
    EXPECT_EQ(top(), 0);
}

// Boxes and menus keep their 80 x 25 positions on a taller terminal.
TEST_F(LayoutTest, MenusStayAtTheirPositionsOnATallTerminal) {
    console = HeadlessConsole(40);
    start();
    std::string at25, at40;
    on_idle = [&] {
        for (int r = 1; r <= 25; ++r)
            if (row(r).find("main menu") != std::string::npos && at40.empty()) at40 = std::to_string(r);
    };
    console.push_key(alt_letter('U'));
    console.push_delay(100);
    keys({KEY_ESC});
    TearDown();
    console = HeadlessConsole(25);
    on_idle = [&] {
        for (int r = 1; r <= 25; ++r)
            if (row(r).find("main menu") != std::string::npos && at25.empty()) at25 = std::to_string(r);
    };
    start();
    console.push_key(alt_letter('U'));
    console.push_delay(100);
    keys({KEY_ESC});
    EXPECT_FALSE(at25.empty());
    EXPECT_EQ(at40, at25);
}

}  // namespace
}  // namespace drav::test
