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

// A resize while a box, a menu or the tree window waits lays the shell's
// screen out at the new height at once, beneath whatever is open, and
// closing it leaves that screen, not cells saved at the old height.
TEST_F(LayoutTest, ResizeWhileABoxIsOpenLaysOutTheScreenBeneathAtOnce) {
    struct Case {
        const char* what;
        std::vector<KeyCode> open;
        const char* shown;        // on the screen while it is open
        int from, to;             // rows
        const char* last_during;  // on the last row while it is open, after the resize
    };
    const Case cases[] = {
        {"prompt", {alt_letter('W')}, "mark what?", 25, 30, "bytes free"},
        {"pull-down", {alt_letter('U')}, "main menu", 30, 24, "bytes free"},
        {"help window", {alt_letter('H')}, "\xB4Help\xC3", 24, 40, "bytes free"},
        // Esc closes the tree and leaves the menu bar it was started from active.
        {"tree window from the menu bar", {KEY_SPACE, KEY_ENTER}, "Change Directory To?", 25, 30, "Change Directory To?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        console = HeadlessConsole(c.from);
        make_files();
        start();
        auto shows = [&](const char* text) {
            for (int r = 1; r <= c.to; ++r)
                if (row(r).find(text) != std::string::npos) return true;
            return false;
        };
        // Two seconds after the resize the box is still open; it closes at
        // five, and the screen is looked at again a second later.
        uint32_t opened_at = console.ticks_ms();
        std::string last_during, last_after;
        bool shown_after = true;
        on_idle = [&] {
            uint32_t now = console.ticks_ms() - opened_at;
            if (now > 3000 && now < 5000 && last_during.empty() && shows(c.shown)) last_during = row(c.to);
            if (now > 6000 && last_after.empty()) {
                last_after = row(c.to);
                shown_after = shows(c.shown);
            }
        };
        for (KeyCode k : c.open) console.push_key(k);
        console.push_delay(1000);
        console.push_resize(c.to);
        console.push_delay(4000);
        console.push_key(KEY_ESC);
        console.push_delay(3000);
        keys({KEY_ESC});
        on_idle = nullptr;
        EXPECT_NE(last_during.find(c.last_during), std::string::npos) << last_during;
        EXPECT_NE(last_after.find("bytes free"), std::string::npos) << last_after;
        EXPECT_FALSE(shown_after);
    }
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
