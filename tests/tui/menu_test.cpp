#include "tui/menu.h"

#include <cstdio>
#include <fstream>

#include "tui/help_file.h"
#include "tui_fixture.h"

namespace drav {
namespace {

class MenuTest : public TuiTest {
protected:
    // A pull-down at (20, 5): items A, B (both letter J), C without action,
    // D with hot key Alt+K, E answering StayOpen.
    MenuTest() {
        m.title = "test";
        m.column = 20;
        m.row = 5;
        m.width = 12;
        set_menu_colours(tui, m);
        auto record = [this](const char* name, MenuResult answer) {
            return [this, name, answer](KeyCode k) {
                if (k != 0) return MenuResult::NotMine;
                log += name;
                return answer;
            };
        };
        m.items = {
            {" ~Alpha", 'J', 0, record("A", MenuResult::Done), "alpha"},
            {" ~Beta", 'J', 0, record("B", MenuResult::Done), nullptr},
            {" ~Charlie", 'C', 0, nullptr, nullptr},
            {" ~Delta  ~@~K", 'D', alt_letter('K'), record("D", MenuResult::Done), nullptr},
            {" ~Echo", 'E', 0, record("E", MenuResult::StayOpen), nullptr},
        };
    }
    Menu m;
    std::string log;
};

TEST_F(MenuTest, UpAndDownWrap) {
    m.current = 0;
    console.push_key(KEY_UP);  // to the last
    console.push_key(KEY_ESC);
    EXPECT_EQ(run_menu(tui, m, 0), MenuResult::StayOpen);
    EXPECT_EQ(m.current, 4);

    console.push_key(KEY_DOWN);  // from the last to the first
    console.push_key(KEY_ESC);
    run_menu(tui, m, 0);
    EXPECT_EQ(m.current, 0);
}

TEST_F(MenuTest, ALetterSharedByTwoItemsRunsBothInOrder) {
    console.push_key('j');
    EXPECT_EQ(run_menu(tui, m, 0), MenuResult::Done);
    EXPECT_EQ(log, "AB");
    EXPECT_EQ(m.current, 1);
}

TEST_F(MenuTest, EnterOnAnActionAnsweringTwoStaysOpenButItsLetterCloses) {
    m.current = 4;
    console.push_key(KEY_ENTER);
    console.push_key(KEY_ENTER);
    console.push_key(KEY_ESC);
    EXPECT_EQ(run_menu(tui, m, 0), MenuResult::StayOpen);
    EXPECT_EQ(log, "EE");
    EXPECT_EQ(m.current, 4);

    log.clear();
    console.push_key('E');
    EXPECT_EQ(run_menu(tui, m, 0), MenuResult::Done);
    EXPECT_EQ(log, "E");
}

TEST_F(MenuTest, HotKeysAreFoundInTheMenuInSubmenusAndThroughTheFallback) {
    // The item's own hot key, inside the open pull-down.
    console.push_key(alt_letter('K'));
    EXPECT_EQ(run_menu(tui, m, 0), MenuResult::Done);
    EXPECT_EQ(log, "D");

    // A submenu item passes keys on to its own hot-key search.
    Menu sub;
    sub.items = {{" ~Xray  ~^~X", 'X', ctrl_key('X'), [this](KeyCode k) { return k == 0 ? (log += "X", MenuResult::Done) : MenuResult::NotMine; }, nullptr}};
    Menu top;
    top.column = 1;
    top.row = 2;
    top.width = 10;
    top.items = {{" ~Sub", 'S', 0, [&](KeyCode k) { return run_menu(tui, sub, k); }, nullptr}};
    log.clear();
    EXPECT_EQ(run_menu(tui, top, ctrl_key('X')), MenuResult::Done);
    EXPECT_EQ(log, "X");
    EXPECT_EQ(run_menu(tui, top, ctrl_key('Y')), MenuResult::NotMine);

    // A key no item owns goes to the fallback, which closes the menu with its answer.
    log.clear();
    std::vector<KeyCode> offered;
    console.push_key(alt_letter('C'));
    EXPECT_EQ(run_menu(tui, m, 0, nullptr, [&](KeyCode k) {
                  offered.push_back(k);
                  return MenuResult::Done;
              }),
              MenuResult::Done);
    EXPECT_EQ(offered, std::vector<KeyCode>{alt_letter('C')});
    EXPECT_EQ(log, "");
}

TEST_F(MenuTest, ItemWithoutActionShowsFunctionUnavailableAndStaysOpen) {
    m.current = 2;
    std::string top, body;
    tui.idle = [&] {
        if (ch(20, 5) == 0xC9) {
            top = text(20, 5, 26);
            body = text(21, 6, 24);
        }
    };
    console.push_key(KEY_ENTER);
    console.push_delay(10);
    console.push_key(' ');  // closes the box
    console.push_key(KEY_ESC);
    EXPECT_EQ(run_menu(tui, m, 0), MenuResult::StayOpen);
    EXPECT_EQ(top, "\xC9" + std::string(24, '\xCD') + "\xBB");
    EXPECT_EQ(body, " function unavailable   ");
}

TEST_F(MenuTest, MouseClicks) {
    auto cells = console.screen().cells;
    // Left click on an item invokes it (interior rows 6..10, columns 21..33).
    console.push_delay(10);
    click(22, 7);
    EXPECT_EQ(run_menu(tui, m, 0), MenuResult::Done);
    EXPECT_EQ(log, "B");
    EXPECT_EQ(console.screen().cells, cells);

    // A right click outside is ignored; a left click outside closes with 2.
    console.push_delay(10);
    click(70, 20, 1);
    console.push_delay(10);
    click(70, 20, 0);
    EXPECT_EQ(run_menu(tui, m, 0), MenuResult::StayOpen);

    // A right click on an item selects it and shows its help (no key: the box).
    std::string box;
    tui.idle = [&] {
        if (box.empty() && text(25, 11, 31) == "No help available for this item") box = "shown";
    };
    console.push_delay(10);
    click(22, 9, 1);  // " Delta", no help key
    console.push_delay(10);
    console.push_key(KEY_ENTER);  // closes the message box
    console.push_key(KEY_ESC);
    EXPECT_EQ(run_menu(tui, m, 0), MenuResult::StayOpen);
    EXPECT_EQ(m.current, 3);
    EXPECT_EQ(box, "shown");
}

TEST_F(MenuTest, ReopensOnTheItemUsedLast) {
    console.push_key('D');
    run_menu(tui, m, 0);
    EXPECT_EQ(m.current, 3);
    uint8_t bar_attr = 0;
    tui.idle = [&] { bar_attr = attr(23, 9); };  // the "e" of " ~Delta"
    console.push_delay(10);
    console.push_key(KEY_ESC);
    run_menu(tui, m, 0);
    EXPECT_EQ(bar_attr, m.bar);
}

TEST_F(MenuTest, DrawingUsesTheHotColourAlsoInTheBar) {
    uint8_t hot = 0, plain = 0, selected_hot = 0;
    tui.idle = [&] {
        hot = attr(22, 7);           // the B of " ~Beta"
        plain = attr(23, 7);         // e
        selected_hot = attr(22, 6);  // the A of the selected " ~Alpha"
    };
    console.push_delay(10);
    console.push_key(KEY_ESC);
    run_menu(tui, m, 0);
    EXPECT_EQ(hot, m.hot);
    EXPECT_EQ(plain, m.normal);
    EXPECT_EQ(selected_hot, m.hot);
}

TEST_F(MenuTest, StaleBackgroundIsNotRestored) {
    m.items[0].action = [this](KeyCode k) {
        if (k != 0) return MenuResult::NotMine;
        full_screen_window(tui);
        set_attribute(tui, 0x70);
        clear_window(tui);  // the whole screen repainted under the menu
        tui.menu_background_stale = true;
        return MenuResult::Done;
    };
    console.push_key('J');
    EXPECT_EQ(run_menu(tui, m, 0), MenuResult::Done);
    EXPECT_EQ(text(20, 5, 15), std::string(15, ' '));
    EXPECT_EQ(attr(20, 5), 0x70);
}

class MenuBarTest : public TuiTest {
protected:
    MenuBarTest() {
        bar.column = 15;
        bar.row = 1;
        bar.width = 60;
        set_menu_colours(tui, bar);
        const char* labels[] = {"Director~y", "~Drive", "E~xit"};
        const char letters[] = {'Y', 'D', 'X'};
        for (int i = 0; i < 3; ++i) {
            char letter = letters[i];
            bar.items.push_back({labels[i], static_cast<KeyCode>(letter), alt_letter(letter),
                                 [this, letter](KeyCode k) { return k == 0 ? (log += letter, MenuResult::Done) : MenuResult::NotMine; }, "main"});
        }
    }
    Menu bar;
    std::string log;
};

TEST_F(MenuBarTest, HitTestWalksTheVisibleLabels) {
    // "Directory" takes 15..23, two blanks, "Drive" 26..30, blanks, "Exit" 33..36.
    struct Case {
        int column, row, item;
    };
    const Case cases[] = {{15, 1, 0}, {23, 1, 0}, {24, 1, -1}, {25, 1, -1}, {26, 1, 1},
                          {30, 1, 1}, {33, 1, 2}, {36, 1, 2}, {37, 1, -1}, {15, 2, -1}};
    for (const Case& c : cases) EXPECT_EQ(menu_bar_item_at(bar, px(c.column), py(c.row)), c.item) << c.column;
    EXPECT_TRUE(menu_bar_click(tui, bar, px(27), py(1)));
    EXPECT_EQ(log, "D");
    EXPECT_EQ(bar.current, 1);
}

TEST_F(MenuBarTest, DrawingAndKeys) {
    draw_menu_bar(tui, bar, false);
    EXPECT_EQ(text(15, 1, 22), "Directory  Drive  Exit");
    EXPECT_EQ(attr(23, 1), bar.hot);  // the y
    EXPECT_EQ(attr(15, 1), bar.normal);
    bar.current = 0;
    draw_menu_bar(tui, bar, true);  // the selected bar item shows no hot character
    EXPECT_EQ(attr(23, 1), bar.bar);
    EXPECT_EQ(attr(15, 1), bar.bar);
    EXPECT_EQ(attr(24, 1), bar.normal);  // the spacing
    EXPECT_EQ(attr(26, 1), bar.hot);     // D of the other item

    bar.current = 0;
    console.push_key(KEY_LEFT);   // wraps to the last
    console.push_key(KEY_RIGHT);  // wraps to the first
    console.push_key(KEY_RIGHT);
    console.push_key(KEY_ENTER);
    EXPECT_EQ(run_menu_bar(tui, bar, 0), MenuResult::Done);
    EXPECT_EQ(log, "D");

    log.clear();
    console.push_key(alt_letter('X'));  // hot keys work in the active bar
    EXPECT_EQ(run_menu_bar(tui, bar, 0), MenuResult::Done);
    EXPECT_EQ(log, "X");

    console.push_delay(10);
    click(3, 1);  // the title: Esc
    EXPECT_EQ(run_menu_bar(tui, bar, 0), MenuResult::StayOpen);
    EXPECT_EQ(run_menu_bar(tui, bar, alt_letter('Y')), MenuResult::Done);
    EXPECT_EQ(run_menu_bar(tui, bar, alt_letter('Q')), MenuResult::NotMine);
}

}  // namespace
}  // namespace drav
