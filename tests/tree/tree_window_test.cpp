// The tree window on the headless console: layout, keys, mouse, letter
// search, Describe, Reread, printing, and the Directory command.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "listing/descriptions.h"
#include "shell/shell_fixture.h"
#include "tree/tree.h"
#include "tree/tree_window.h"
#include "tui/keyboard_mouse.h"
#include "tui/text_state.h"

namespace drav::test {
namespace {

constexpr KeyCode KEY_CTRL_D = 4;

class TreeWindowTest : public ShellTest {
protected:
    void TearDown() override {
        unsetenv("DRAV_PRN");
        ShellTest::TearDown();
    }

    // Opens the window over the scripted events. With look set, the screen is
    // kept as it stands once the script has run out, and Esc closes the window.
    std::optional<std::string> open(const std::string& start = "C:\\", bool look = false,
                                    const std::string& question = "Pick one?") {
        if (look) {
            on_idle = [this] {
                if (!console.script_done()) return;
                if (!looked) {
                    looked = true;
                    screen.clear();
                    for (int r = 1; r <= screen_rows(tui()); ++r) screen.push_back(row(r));
                }
                console.push_key(KEY_ESC);
            };
        }
        std::optional<std::string> pick = tree_window(state(), start, question);
        on_idle = nullptr;
        looked = false;
        return pick;
    }
    void push(const std::vector<KeyCode>& codes) {
        for (KeyCode k : codes) console.push_key(k);
    }
    std::string selected_path() { return tree_full_path(state().tree, state().tree.list.selected); }
    // Screen row (1-based) of a node while the window was open.
    int row_of(const std::string& path) {
        return 3 + tree_find_path(state().tree, path) - state().tree.list.top;
    }

    bool looked = false;
    std::vector<std::string> screen;  // rows 1..25 as the window showed them
};

class SmallTree : public TreeWindowTest {
protected:
    void SetUp() override {
        drives.make_dir("c/ARCHIVE/OLD");
        drives.make_dir("c/ARCHIVE/OLDER");
        drives.make_dir("c/BIN");
        start();
    }
};

TEST_F(SmallTree, LayoutOfTheWholeScreen) {
    push({KEY_DOWN});
    open("C:\\", true, "Copy Files To ?");
    ASSERT_EQ(screen.size(), 25u);  // the classic screen
    EXPECT_EQ(screen[0].substr(0, 14), "DRAV v1.60    ");
    EXPECT_EQ(screen[0].substr(14, 38), "Drive  Make  Reread  Print  Quit  Exit");
    EXPECT_EQ(screen[1].substr(0, 13), "  Directory: ");
    EXPECT_EQ(screen[1].substr(13, 20), selected_path() + std::string(20 - selected_path().size(), ' '));
    EXPECT_EQ(screen[2].substr(0, 4), "C:\\ ");
    EXPECT_EQ(screen[24].substr(0, 60), "    5 directories  Copy Files To ?    space for menu" + std::string(8, ' '));
    // Names are padded to ten columns and sit after their connectors.
    int r = row_of("C:\\ARCHIVE\\OLD") - 1;
    EXPECT_EQ(screen[r].substr(3, 3), "\xC3\xC4\xC4");
    EXPECT_EQ(screen[r].substr(6, 13), "OLD          ");
}


// A path longer than the row keeps its end, where the selected directory's
// name is, as the panel's location line does.
TEST_F(TreeWindowTest, ADeepPathShowsItsEndOnTheDirectoryRow) {
    std::string deep = "c";
    for (int i = 1; i <= 6; ++i) deep += "/LEVEL_NUMBER_" + std::to_string(i);
    drives.make_dir(deep + "/THE_LAST_ONE");
    start();
    std::string pick = "C:\\LEVEL_NUMBER_1\\LEVEL_NUMBER_2\\LEVEL_NUMBER_3\\LEVEL_NUMBER_4\\LEVEL_NUMBER_5"
                       "\\LEVEL_NUMBER_6\\THE_LAST_ONE";
    ASSERT_GT(pick.size(), 67u);
    open(pick, true);
    ASSERT_EQ(selected_path(), pick);
    std::string shown = screen[1].substr(13);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(shown, "C:\\...\\LEVEL_NUMBER_4\\LEVEL_NUMBER_5\\LEVEL_NUMBER_6\\THE_LAST_ONE");
}
TEST_F(SmallTree, EnterGivesTheSelectedPathAndEscNothing) {
    push({KEY_ESC});
    EXPECT_EQ(open("C:\\BIN"), std::nullopt);
    EXPECT_EQ(selected_path(), "C:\\BIN");
    push({KEY_ENTER});
    EXPECT_EQ(open("C:\\ARCHIVE\\OLDER"), "C:\\ARCHIVE\\OLDER");
    push({KEY_ENTER});
    EXPECT_EQ(open("C:\\"), "C:\\");  // the root is the drive root itself
    push({KEY_ENTER});
    EXPECT_EQ(open(drives.host("c/BIN")), "C:\\BIN");  // a host path starts there too
    push({KEY_ESC});
    EXPECT_EQ(open("C:\\NO\\SUCH"), std::nullopt);
    EXPECT_EQ(selected_path(), "C:\\BIN");  // no such node: the selection stays
}

TEST_F(SmallTree, TheScreenComesBackWhenTheWindowCloses) {
    std::vector<std::string> before;
    for (int r = 1; r <= 25; ++r) before.push_back(row(r));
    push({KEY_DOWN, KEY_ENTER});
    open();
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), before[r - 1]) << "row " << r;
}

TEST_F(SmallTree, LeftGoesToTheParentAndDoesNothingOnTheRoot) {
    push({KEY_LEFT, KEY_ESC});
    open("C:\\ARCHIVE\\OLD");
    EXPECT_EQ(selected_path(), "C:\\ARCHIVE");
    push({KEY_LEFT, KEY_LEFT, KEY_ESC});
    open("C:\\ARCHIVE");
    EXPECT_EQ(selected_path(), "C:\\");
}

TEST_F(SmallTree, OneNodeTreeSaysDirectory) {
    drives.make_dir("d");
    open("D:\\", true);
    EXPECT_EQ(screen[24].substr(0, 17), "    1 directory  ");
}

TEST_F(SmallTree, QuitAndExitEndTheWindowWithNothing) {
    for (KeyCode k : {alt_letter('Q'), alt_letter('X')}) {
        push({k});
        EXPECT_EQ(open(), std::nullopt);
        EXPECT_TRUE(state().process.quit_requested || state().process.exit_requested);
        state().process.quit_requested = state().process.exit_requested = false;
    }
}

TEST_F(SmallTree, DescribeWritesTheParentsFileAndShowsAfterReread) {
    push({KEY_CTRL_D});
    console.push_text("old papers");
    push({KEY_ENTER});
    open("C:\\ARCHIVE\\OLD", true);
    EXPECT_EQ(get_description(state().platform, "C:\\ARCHIVE\\OLD"), "old papers");
    int r = row_of("C:\\ARCHIVE\\OLD") - 1;
    EXPECT_EQ(screen[r].find("old papers"), std::string::npos);  // the line keeps its old text
    push({alt_letter('R')});
    open("C:\\ARCHIVE\\OLD", true);
    EXPECT_EQ(screen[r].substr(6, 23), "OLD        old papers  ");
    EXPECT_EQ(selected_path(), "C:\\ARCHIVE\\OLD");  // Reread keeps the selection
}

TEST_F(SmallTree, RereadFindsDirectoriesMadeMeanwhile) {
    push({KEY_ESC});
    open();
    drives.make_dir("c/BIN/NEW");
    push({KEY_DOWN, KEY_ESC});
    open();
    EXPECT_EQ(tree_find_path(state().tree, "C:\\BIN\\NEW"), -1);  // the tree is kept
    push({alt_letter('R'), KEY_ENTER});
    EXPECT_EQ(open("C:\\BIN\\NEW"), "C:\\ARCHIVE");  // Reread keeps the selected directory
    EXPECT_NE(tree_find_path(state().tree, "C:\\BIN\\NEW"), -1);
}

TEST_F(SmallTree, PrintSendsEveryLineToThePrinter) {
    std::string printout = drives.host("printer.out");
    setenv("DRAV_PRN", printout.c_str(), 1);
    // (A waiting Esc would stop the printout: the window is closed after it.)
    push({alt_letter('P')});
    open("C:\\", true);
    std::string want;
    for (const std::string& line : state().tree.lines) want += line + "\r\n";
    EXPECT_EQ(drives.read_file("printer.out"), want);
    EXPECT_NE(want.find("\xC0\xC4\xC4"), std::string::npos);  // the connectors as code page 437

    setenv("DRAV_PRN", ("|cat > " + drives.host("piped.out")).c_str(), 1);
    push({KEY_SPACE, 'P'});  // through the menu bar
    open("C:\\", true);
    EXPECT_EQ(drives.read_file("piped.out"), want);
}

TEST_F(SmallTree, PrinterThatCannotBeReachedIsReported) {
    setenv("DRAV_PRN", drives.host("no/such/dir/printer").c_str(), 1);
    push({alt_letter('P')});
    open("C:\\", true);
    bool said = false;
    for (const std::string& r : screen) said |= r.find("Error in Printing") != std::string::npos;
    EXPECT_TRUE(said);
}

class LetterSearch : public TreeWindowTest {
protected:
    void SetUp() override {
        for (const char* d : {"c/alpha", "c/Beta", "c/BRAVO/bin", "c/Gamma"}) drives.make_dir(d);
        start();
    }
};

TEST_F(LetterSearch, FindsTheNextNodeOfThatLetterInEitherCase) {
    // Sibling order is the host's: search from each node and check the rule.
    push({KEY_ESC});
    open();
    const TreeState& tree = state().tree;
    struct Case {
        KeyCode key;
        char first;
    } cases[] = {{'B', 'B'}, {'b', 'B'}, {'A', 'A'}, {'G', 'G'}};
    for (const Case& c : cases) {
        for (int from = 0; from < tree.count(); ++from) {
            push({c.key, KEY_ESC});
            open(tree_full_path(tree, from));
            int s = tree.list.selected;
            int others = 0;
            for (int i = 0; i < tree.count(); ++i) others += i != from && (tree.nodes[i].name[0] & ~0x20) == c.first;
            if (others == 0) {
                EXPECT_EQ(s, from);
                continue;
            }
            ASSERT_NE(s, from) << "key " << char(c.key) << " from " << from;
            EXPECT_EQ(tree.nodes[s].name[0] & ~0x20, c.first);
            // Nothing of that letter between the start and the hit (wrapping).
            for (int i = (from + 1) % tree.count(); i != s; i = (i + 1) % tree.count())
                EXPECT_NE(tree.nodes[i].name[0] & ~0x20, c.first) << "skipped " << tree.nodes[i].name;
        }
    }
}

TEST_F(LetterSearch, StaysWithoutAnotherMatch) {
    push({'Z', KEY_ESC});
    open("C:\\BRAVO");
    EXPECT_EQ(selected_path(), "C:\\BRAVO");
    push({'G', KEY_ESC});
    open("C:\\Gamma");  // its own letter, and no other G
    EXPECT_EQ(selected_path(), "C:\\Gamma");
}

class DeepTree : public TreeWindowTest {
protected:
    void SetUp() override {
        drives.make_dir("c/TOP");
        for (int i = 0; i < 40; ++i) drives.make_dir("c/TOP/S" + std::to_string(i));
        start();
    }
};

TEST_F(DeepTree, LeftReachesAParentFarAboveTheVisibleRows) {
    push({KEY_PGDN, KEY_PGDN, KEY_LEFT, KEY_ESC});
    open("C:\\TOP");
    EXPECT_EQ(selected_path(), "C:\\TOP");
    EXPECT_LE(state().tree.list.top, state().tree.list.selected);
}

TEST_F(DeepTree, ATallerTerminalGivesTheListMoreRows) {
    push({KEY_ESC});
    open();
    console.resize_rows(30);
    push({KEY_PGDN});
    open("C:\\", true);
    EXPECT_EQ(state().tree.list.page, 26);  // rows 3 to 29
    EXPECT_EQ(screen[29].substr(0, 17), "   42 directories");
    EXPECT_NE(screen[28].find("S"), std::string::npos);
    // The screen beneath is the shell's at the new height, not cells saved
    // at the old one.
    EXPECT_NE(row(30).find("bytes free"), std::string::npos) << row(30);
    for (int r = 1; r <= 30; ++r) EXPECT_EQ(row(r).find("directories"), std::string::npos) << r;
}

TEST_F(DeepTree, ScrollBarArrowsMoveByOneAndTheRightButtonGivesHelp) {
    ASSERT_GT(mouse_reset(tui()), 0);
    push({KEY_ESC});
    open();
    std::string fifth = tree_full_path(state().tree, 5);
    console.push_click(0, 79, 23);  // the down arrow
    console.push_delay(300);
    console.push_click(0, 79, 23);
    console.push_delay(300);
    console.push_click(0, 79, 2);  // the up arrow
    console.push_delay(300);
    push({KEY_ESC});
    open(fifth);
    EXPECT_EQ(state().tree.list.selected, 6);

    tui().help_path = DRAV_BINARY_DIR "/drav.hlp";
    console.push_click(1, 40, 10);  // on no bar item: the window's help
    open("C:\\", true);
    bool help = false;
    std::string all;
    for (const std::string& r : screen) all += r + "\n";
    help = all.find("Directory tree") != std::string::npos;
    EXPECT_TRUE(help) << all;
    console.push_click(1, 29, 0);  // on Reread: that item's help
    open("C:\\", true);
    help = false;
    for (const std::string& r : screen) help |= r.find("Scans the drive's directories again") != std::string::npos;
    EXPECT_TRUE(help);
}

TEST_F(DeepTree, MouseSelectsOpensAndCloses) {
    ASSERT_GT(mouse_reset(tui()), 0);
    // One click selects the row under it; a second one opens it.
    console.push_click(0, 5, 5);
    console.push_delay(300);
    push({KEY_ESC});
    open();
    int clicked = 5 - 2;
    EXPECT_EQ(state().tree.list.selected, clicked);
    console.push_click(0, 5, 5);
    console.push_delay(100);
    console.push_click(0, 5, 5);
    EXPECT_EQ(open(), tree_full_path(state().tree, clicked));
    // The title's first ten columns close it like Esc.
    console.push_click(0, 9, 0);
    EXPECT_EQ(open(), std::nullopt);
    // The middle button opens the menu bar; Esc leaves it.
    console.push_click(2, 40, 10);
    console.push_delay(50);
    push({KEY_ESC, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(open("C:\\"), "C:\\TOP");
}

TEST_F(SmallTree, MakeCreatesInsideTheSelectedDirectoryAndSelectsIt) {
    push({alt_letter('K')});
    console.push_text("fresh");
    push({KEY_ENTER, KEY_ENTER});
    std::optional<std::string> pick = open("C:\\BIN");
    EXPECT_TRUE(drives.exists("c/BIN/fresh"));
    EXPECT_EQ(pick, "C:\\BIN\\fresh");
    // Cancelled: nothing made, the tree stays.
    push({alt_letter('K'), KEY_ESC, KEY_ENTER});
    EXPECT_EQ(open("C:\\ARCHIVE"), "C:\\ARCHIVE");
}

// A directory made or described in the window is seen in the panel that
// shows its parent once the window is closed, also when it was cancelled;
// a panel elsewhere is left as it is (with its marks).
TEST_F(SmallTree, MakeAndDescribeInTheWindowAreSeenInThePanel) {
    drives.write_file("c/BIN/TOOL.EXE", "t");
    struct Case {
        const char* panel;  // the panel's directory while the window is used
        bool reread;
    };
    const Case cases[] = {{"C:\\", true}, {"C:\\BIN", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        ASSERT_EQ(state().platform.change_directory(c.panel), 0);
        std::filesystem::remove_all(drives.host("c/NEW"));
        std::filesystem::remove(drives.host("c/descript.ion"));
        state().flags.reload_pending = true;
        keys({});
        // Alt+Y: the tree at the panel's directory; Left to the root, where
        // NEW is made and described, and the window is left with Esc.
        push({alt_letter('Y'), KEY_LEFT, alt_letter('K')});
        console.push_text("NEW");
        push({KEY_ENTER, KEY_CTRL_D});
        console.push_text("fresh");
        push({KEY_ENTER, KEY_ESC});
        keys({});
        EXPECT_EQ(get_description(state().platform, "C:\\NEW"), "fresh");
        int at = index_of("NEW");
        EXPECT_EQ(at >= 0, c.reread);
        if (at >= 0) {
            EXPECT_EQ(state().panel.entries[at].description(), "fresh");
        }
        EXPECT_EQ(index_of("TOOL.EXE") >= 0, !c.reread);
    }
}

TEST_F(SmallTree, DriveShowsTheOtherDrivesTreeAtItsCurrentDirectory) {
    drives.make_dir("d/WORK/INNER");
    ASSERT_EQ(state().platform.change_directory("D:\\WORK"), 0);
    push({alt_letter('D'), 'D', KEY_ENTER});
    EXPECT_EQ(open("C:\\BIN"), "D:\\WORK");
    EXPECT_EQ(state().tree.drive(), 'D');
}

TEST_F(SmallTree, MakeDirectoryFromThePanelDropsTheCachedTree) {
    push({KEY_ESC});
    open();
    ASSERT_TRUE(drives.exists("cfg/drav.TRC"));
    console.push_key(alt_letter('K'));  // Make directory: asks for the name
    console.push_text("NEWDIR");
    keys({KEY_ENTER});
    EXPECT_FALSE(drives.exists("cfg/drav.TRC"));
    push({KEY_ENTER});
    EXPECT_EQ(open("C:\\NEWDIR"), "C:\\NEWDIR");
}

class ShortTerminal : public TreeWindowTest {
protected:
    void SetUp() override {
        for (int i = 0; i < 30; ++i) drives.make_dir("c/D" + std::to_string(i));
        console.resize_rows(24);
        start();
    }
};

TEST_F(ShortTerminal, ListEndsAboveTheBottomLineAndPagesByItsHeight) {
    push({KEY_PGDN});
    open("C:\\", true);
    EXPECT_EQ(screen[23].substr(0, 17), "   31 directories");
    EXPECT_EQ(state().tree.list.page, 20);  // rows 3 to 23
    EXPECT_EQ(state().tree.list.selected, 20);
}

TEST_F(TreeWindowTest, EscStopsTheScanAndTheNextOpeningScansAgain) {
    for (int i = 0; i < 300; ++i) drives.make_dir("c/D" + std::to_string(i));
    start();
    // Down is typed ahead of the Esc: it stays for the window.
    push({KEY_DOWN, KEY_ESC, KEY_ENTER});
    std::optional<std::string> pick = open();
    EXPECT_FALSE(state().tree.complete);
    EXPECT_LT(state().tree.count(), 301);
    EXPECT_EQ(pick, tree_full_path(state().tree, 1));
    EXPECT_FALSE(drives.exists("cfg/drav.TRC"));  // a part of a tree is never cached
    open("C:\\", true);  // (an Esc typed ahead would stop this scan too)
    EXPECT_TRUE(state().tree.complete);
    EXPECT_EQ(state().tree.count(), 301);
    EXPECT_TRUE(drives.exists("cfg/drav.TRC"));
}

TEST_F(SmallTree, DirectoryCommandChangesToThePick) {
    // Alt+Y from the panel; Alt+G does the same.
    state().tree = TreeState{};
    keys({0x1500, KEY_DOWN, KEY_ENTER});
    std::string first = current_directory();
    EXPECT_NE(first, "C:\\");
    keys({0x2200, KEY_LEFT, KEY_ENTER});
    EXPECT_EQ(current_directory(), "C:\\");
    // Esc in the tree changes nothing.
    keys({0x1500, KEY_DOWN, KEY_ESC});
    EXPECT_EQ(current_directory(), "C:\\");
}

}  // namespace
}  // namespace drav::test
