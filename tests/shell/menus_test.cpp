// The menu tables: exact contents, help texts, and what the shell's own
// commands do when their keys arrive at the panel.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "config/config_file.h"
#include "listing/listing.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "shell/navigation.h"
#include "shell_fixture.h"
#include "tui/help_file.h"

namespace drav::test {
namespace {

// One expected menu item. It gives the label as stored with its tildes, the values expected in
// letter_key and hot_key (0 where no hot key is expected), and the help topic key.
struct Expected {
    const char* label;
    KeyCode letter;
    KeyCode hot_key;
    const char* help_key;
};

KeyCode alt(char c) { return alt_letter(c); }

struct ExpectedMenu {
    // Pointer to the ShellMenus member under test, so each table entry can be compared with the
    // built menu through state().menus.*menu.
    Menu ShellMenus::*menu;
    const char* title;
    int column, row, width;
    std::vector<Expected> items;
};

// Builds the expected title, position, width and items of nine menus. Order and spelling must
// match the built menus exactly, because every field is compared item by item. sort_menu is not
// listed here; it is checked through its Alt+digit keys instead.
std::vector<ExpectedMenu> expected_menus() {
    using M = ShellMenus;
    return {
        {&M::menu_bar, "vmenu", 15, 1, 60, {
            {"Director~y", 'Y', alt('Y'), "goto dir"}, {"~Drive", 'D', alt('D'), "change drive"},
            {"C~onfig", 'O', alt('O'), "config_menu"}, {"Men~u", 'U', alt('U'), "main"},
            {"~Help", 'H', alt('H'), "main"}, {"E~xit", 'X', alt('X'), "exit"}, {"~Quit", 'Q', alt('Q'), "quit"}}},
        {&M::main_menu, "main menu", 45, 3, 25, {
            {" ~View file             ~@~V", 'V', alt('V'), "view file"},
            {" ~Archive create/view     ", 'A', 0, "create archive"},
            {" ~Copy/unarc file(s)    ~@~C", 'C', alt('C'), "copy"},
            {" Ex~tract all files     ~^~X", 'T', ctrl_key('X'), "extract"},
            {" Ma~ke directory        ~@~K", 'K', alt('K'), "make dir"},
            {" ~Move file(s)          ~@~M", 'M', alt('M'), "move"},
            {" Re~name file           ~@~N", 'N', alt('N'), "rename"},
            {" ~Printer menu            ", 'P', 0, "print menu"},
            {" ~D~e~lete file(s)       ~D~e~l", KEY_DEL, KEY_DEL, "delete"},
            {" ~Find a file           ~@~F", 'F', alt('F'), "find"},
            {" Other men~u              ", 'U', 0, "other menu"},
            {" Execute u~ser commands   ", 'S', 0, "user commands"},
            {" ~Edit user commands    ~@~E", 'E', alt('E'), "edit user"},
            {" ~Run selected program  ~@~R", 'R', alt('R'), "run"},
            {" Command ~line           ~*", 'L', '*', "command line"}}},
        {&M::archive_menu, "archive", 47, 4, 25, {
            {" Create .~arc/.pak file ~@~A", 'A', alt('A'), "create arc"},
            {" Create .~lzh file      ~@~L", 'L', alt('L'), "create lzh"},
            {" Create .~zip file      ~@~Z", 'Z', alt('Z'), "create zip"},
            {" Create .ar~j file      ~@~J", 'J', alt('J'), "create arj"},
            {" Force .a~rc/.pak file  ~^~A", 'R', ctrl_key('A'), "force arc"},
            {" Force .lz~h file       ~^~L", 'H', ctrl_key('L'), "force lzh"},
            {" Force .zi~p file       ~^~Z", 'P', ctrl_key('Z'), "force zip"},
            {" Force .ar~j file       ~^~J", 'J', ctrl_key('J'), "force arj"}}},
        {&M::printer_menu, "printer managment", 47, 4, 25, {
            {" ~Print file(s)         ~@~P", 'P', alt('P'), "print file"},
            {" Edit print ~queue      ~^~Q", 'Q', ctrl_key('Q'), "print queue"},
            {" ~Cancel printing       ~^~C", 'C', ctrl_key('C'), "cancel print"}}},
        {&M::other_menu, "other menu", 47, 4, 25, {
            {" ~Toggle verify mode    ~@~T", 'T', alt('T'), "verify mode"},
            {" View dos ~screen       ~@~S", 'S', alt('S'), "screen"},
            {" ~Mark file              ~+", 'M', '+', "mark"},
            {" ~Unmark file            ~-", 'U', '-', "unmark"},
            {" Mark ~all               ~=", 'A', '=', "mark all"},
            {" ~Wildcard mark         ~@~W", 'W', alt('W'), "wild mark"},
            {" Togg~le mark          ~T~a~b", 'L', KEY_TAB, "toggle mark"},
            {" Change file ~attibutes ~^~T", 'A', ctrl_key('T'), "attrib"},
            {" ~Describe file         ~^~D", 'D', ctrl_key('D'), "describe"},
            {" Create ~volume label   ~^~V", 'V', ctrl_key('V'), "label"}}},
        {&M::config_menu, "configuration", 10, 6, 31, {
            {" ~Colors", 'C', 0, "colors"},
            {" Display lower case file ~names?", 'N', 0, "lower names"},
            {" Include ~hidden files?", 'H', 0, "hidden files"},
            {" Directory ~sort method", 'S', 0, "sort method"},
            {" File ~viewing program", 'V', 0, "view program"},
            {" ~Floppy formatting program", 'F', 0, "format program"},
            {" .~zip file options", 'Z', 0, "zip opt"},
            {" .~lzh file options", 'L', 0, "lzh opt"},
            {" .~pak/.arc file options", 'P', 0, "pak opt"},
            {" .ar~j file options", 'J', 0, "arj opt"},
            {" S~wapping options", 'W', 0, "swapping"},
            {" Enable ~mouse?", 'M', 0, "mouse"}}},
        {&M::colours_menu, "colors", 13, 8, 25, {
            {" Status ~lines ", 'L', 0, "stat line"},
            {" S~tatus line highlight ", 'T', 0, "stat line"},
            {" ~Marker ", 'M', 0, "marker"},
            {" ~Select bar ", 'S', 0, "select bar"},
            {" ~Directory ", 'V', 0, " directory"},
            {" ~Archives ", 'A', 0, "archives"},
            {" ~Programs ", 'P', 0, "programs"},
            {" ~Other files ", 'O', 0, "other files"},
            {" Window ~border ", 'B', 0, "window border"},
            {" ~Window normal ", 'W', 0, "window normal"},
            {" Window ~highlight ", 'H', 0, "window highlight"}}},
        {&M::swapping_menu, "swapping options", 12, 8, 31, {
            {" Enable ~swapping?", 'E', 0, "swapping"},
            {" Use ~XMS memory if available?", 'X', 0, "use xms"},
            {" Use ~EMS memory if available?", 'E', 0, "use ems"},
            {" ~Disk overlay path", 'D', 0, "overlay path"}}},
        {&M::archiver_menu, ".zip file options", 8, 5, 64, {
            {" ~Unarchive file", 'U', 0, "unarchive file"},
            {" ~Archive file  ", 'A', 0, "archive file"},
            {" ~Delete file   ", 'D', 0, "delete file"},
            {" ~View file     ", 'V', 0, "view arc file"},
            {" ~Print file    ", 'P', 0, "print arc file"},
            {" Des~cribe file ", 'C', 0, "describe file"},
            {" U~narchive list", 'N', 0, "unarchive list"},
            {" A~rchive list  ", 'R', 0, "archive list"},
            {" D~elete list   ", 'E', 0, "delete list"},
            {" Unarch. w/p~wd ", 'W', 0, "unarchive password"},
            {" A~liases       ", 'L', 0, "aliases"}}},
    };
}

TEST_F(ShellTest, MenusHoldExactlyTheirItems) {
    start();
    for (const ExpectedMenu& e : expected_menus()) {
        // Reads the live menu from the started shell, so this test checks the menus as built, not
        // the source tables.
        const Menu& m = state().menus.*e.menu;
        SCOPED_TRACE(e.title);
        EXPECT_EQ(m.title, e.title);
        EXPECT_EQ(m.column, e.column);
        EXPECT_EQ(m.row, e.row);
        EXPECT_EQ(m.width, e.width);
        // This ASSERT inside the loop ends the whole test on a count mismatch, so later menus in
        // the list are then left unchecked.
        ASSERT_EQ(m.items.size(), e.items.size());
        for (size_t i = 0; i < e.items.size(); ++i) {
            const MenuItem& item = m.items[i];
            EXPECT_EQ(item.label, e.items[i].label);
            EXPECT_EQ(item.letter_key, e.items[i].letter);
            EXPECT_EQ(item.hot_key, e.items[i].hot_key) << item.label;
            // A null help key stops the test here instead of being compared as a string.
            ASSERT_NE(item.help_key, nullptr);
            EXPECT_STREQ(item.help_key, e.items[i].help_key);
            // Every item must carry a callable action. An item left empty converts to false and
            // fails here under its label.
            EXPECT_TRUE(static_cast<bool>(item.action)) << item.label;  // unbuilt ones say so
        }
    }
    // The pull-downs are as wide as their labels.
    for (const MenuTable& table : menu_tables())
        for (const MenuRow& row : table.rows)
            if (table.menu != &ShellMenus::menu_bar) {
                // Walks the source rows from menu_tables() and skips the bar. Each pull-down
                // label, measured by label_width, may be at most one column wider than its menu's
                // shape width.
                EXPECT_LE(label_width(row.label), table.shape.width + 1) << row.label;
            }
}

// Gathers every key defined in the .help files under the source tree's help directory. It then
// requires each menu row's help_key to be one of them. A file that fails to parse aborts the test
// with the parser's error.
TEST(ShellMenus, EveryHelpKeyHasAText) {
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(DRAV_SOURCE_DIR) + "/help")) {
        if (entry.path().extension() != ".help") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::vector<HelpEntry> entries;
        std::string error;
        ASSERT_TRUE(parse_help_source(text.str(), entries, error)) << entry.path() << ": " << error;
        for (const HelpEntry& e : entries) keys.insert(e.key);
    }
    // The empty key is accepted as well, so a row whose help key is empty passes without a help
    // text.
    keys.insert("");
    for (const MenuTable& table : menu_tables())
        for (const MenuRow& row : table.rows) EXPECT_TRUE(keys.count(row.help_key)) << '"' << row.help_key << '"';
}

// Men~u and C~onfig open further menus. The hot-key test keeps their real actions so that keys can
// pass down to the items inside.
bool is_opener(const MenuItem& item) { return item.label == "Men~u" || item.label == "C~onfig"; }

// Every hot key the panel offers reaches its item: the hot-key search walks
// the whole tree from the bar. Actions are replaced by recorders.
TEST_F(ShellTest, EveryHotKeyReachesItsItemFromThePanel) {
    drives.write_file("c/A.TXT", "a");
    drives.write_file("c/B.TXT", "b");
    start();
    std::vector<std::pair<KeyCode, std::string>> reached;
    ShellMenus& menus = state().menus;
    // sort_menu is wired with recorders too, even though expected_menus() omits it; its items are
    // reached through the Alt+digit loop at the end.
    for (Menu* m : {&menus.menu_bar, &menus.main_menu, &menus.archive_menu, &menus.printer_menu, &menus.other_menu, &menus.sort_menu}) {
        for (MenuItem& item : m->items) {
            // The openers stay (they pass keys down), and so does Quit, which ends each run.
            if (item.hot_key == 0 || is_opener(item) || item.hot_key == alt('Q')) continue;
            // The label is copied into the recorder so that it reports which item was reached.
            std::string label = item.label;
            // The recorder records only a call with key 0 and answers Done. Any other key gets
            // NotMine, so the item declines it.
            item.action = [&reached, label](KeyCode k) {
                if (k == 0) reached.push_back({0, label});
                return k == 0 ? MenuResult::Done : MenuResult::NotMine;
            };
        }
    }
    for (const ExpectedMenu& e : expected_menus()) {
        for (const Expected& item : e.items) {
            // Alt+H is the loop's own key (help) before it is the bar's.
            if (item.hot_key == 0 || item.hot_key == alt('Q') || item.hot_key == KEY_ALT_H) continue;
            // The openers were left with their real actions, so pressing their hot keys would open
            // a menu instead of recording anything.
            if (std::string(item.label) == "Men~u" || std::string(item.label) == "C~onfig") continue;
            reached.clear();
            keys({item.hot_key});
            // Exactly one record shows that the key reached one item and ran it once, not several
            // items.
            ASSERT_EQ(reached.size(), 1u) << item.label;
            EXPECT_EQ(reached[0].second, item.label);
        }
    }
    // Alt with digits 0 to 6 must reach sort_menu items 0 to 6 in that order, so the sort menu
    // needs at least seven items.
    for (int digit = 0; digit <= 6; ++digit) {
        reached.clear();
        keys({alt_digit(digit)});
        ASSERT_EQ(reached.size(), 1u) << digit;
        EXPECT_EQ(reached[0].second, menus.sort_menu.items[digit].label);
    }
}

// Every item has its command now; an item without one still says so.
TEST_F(ShellTest, UnbuiltCommandsSayFunctionUnavailable) {
    // function_unavailable is called directly. The queued delay and Esc are consumed by the box it
    // opens, and the idle hook records whether its text was seen meanwhile.
    start();
    bool shown = false;
    on_idle = [&] { shown |= on_screen(" function unavailable"); };
    console.push_delay(2000);  // the box waits a while with the clock running
    console.push_key(KEY_ESC);
    // The call returns StayOpen once the box is dismissed, so a menu that calls it would stay on
    // screen.
    EXPECT_EQ(function_unavailable(state()), MenuResult::StayOpen);
    EXPECT_TRUE(shown);
}

TEST_F(ShellTest, WildcardMarkMarksMatchingFilesNotDirectories) {
    drives.write_file("c/README.TXT", "r");
    drives.write_file("c/OTHER.DOC", "o");
    // OLD.TXT is a directory whose name matches *.TXT, which checks that wildcard marking skips
    // directories.
    drives.make_dir("c/OLD.TXT");
    start();
    console.push_key(alt_letter('W'));
    console.push_text("*.TXT");
    console.push_key(KEY_ENTER);
    keys({});
    // The pattern typed at the prompt is kept in state().mark_pattern for the next prompt.
    EXPECT_EQ(state().mark_pattern, "*.TXT");
    EXPECT_EQ(state().panel.entries[index_of("README.TXT")].marked, 1);
    EXPECT_EQ(state().panel.entries[index_of("OTHER.DOC")].marked, 0);
    EXPECT_EQ(state().panel.entries[index_of("OLD.TXT")].marked, 0);
    // Esc at the prompt marks nothing and keeps the pattern.
    keys({'-'});  // unmark... the selection, whatever it is
    keys({alt_letter('W'), KEY_ESC});
    EXPECT_EQ(state().mark_pattern, "*.TXT");
}

TEST_F(ShellTest, MarkKeysMoveOnAndSkipDirectories) {
    drives.make_dir("c/DIR");
    drives.write_file("c/FILE.TXT", "f");
    start();
    // Alt+1 sets sort method 1. The assertion below relies on that order putting DIR directly
    // before FILE.TXT.
    key(alt_digit(1));
    int dir = index_of("DIR"), file = index_of("FILE.TXT");
    ASSERT_EQ(file, dir + 1);
    // select_by_name returns 1 when it finds the name. The ASSERT stops the test if DIR cannot be
    // selected.
    ASSERT_EQ(select_by_name(state().panel, "DIR"), 1);
    key('+');  // a directory is not marked, the selection still moves
    EXPECT_EQ(state().panel.entries[dir].marked, 0);
    EXPECT_EQ(state().panel.panel_list.selected, file);
    key(KEY_TAB);  // toggles FILE.TXT on; it is the last entry, so the selection stays
    EXPECT_EQ(state().panel.entries[file].marked, 1);
    key(KEY_TAB);
    EXPECT_EQ(state().panel.entries[file].marked, 0);
    // FILE.TXT is the last entry, so '+' marks it without moving on, and '-' then unmarks the same
    // entry.
    key('+');
    key('-');
    EXPECT_EQ(state().panel.entries[file].marked, 0);
}

TEST_F(ShellTest, VerifyModeToggles) {
    start();
    // verify_mode starts true, and each Alt+T flips it.
    EXPECT_TRUE(state().verify_mode);
    key(alt_letter('T'));
    EXPECT_FALSE(state().verify_mode);
    key(alt_letter('T'));
    EXPECT_TRUE(state().verify_mode);
}

TEST_F(ShellTest, DosScreenIsShownUntilAKey) {
    start();
    bool user_screen_seen = false;
    // The idle hook catches the user screen while it is up during the two-second wait. After the
    // 'x' key it must be hidden again.
    on_idle = [&] { user_screen_seen = user_screen_seen || console.user_screen_shown; };
    console.push_key(alt_letter('S'));
    console.push_delay(2000);
    keys({'x'});
    EXPECT_TRUE(user_screen_seen);
    EXPECT_FALSE(console.user_screen_shown);
}

TEST_F(ShellTest, SortHotKeysSaveTheConfigurationAndReload) {
    drives.write_file("c/SMALL.TXT", "1");
    drives.write_file("c/BIG.TXT", std::string(5000, 'b'));
    drives.write_file("c/MEDIUM.TXT", std::string(50, 'm'));
    start();
    std::string cfg = drives.host("cfg/drav.cfg");
    // Alt+4 both changes sort_method and reloads the listing, so the new order is visible at once.
    key(alt_digit(4));  // by size, largest first
    EXPECT_EQ(state().config.sort_method, 4);
    EXPECT_LT(index_of("BIG.TXT"), index_of("MEDIUM.TXT"));
    EXPECT_LT(index_of("MEDIUM.TXT"), index_of("SMALL.TXT"));
    ConfigStore reread;
    // Loading the configuration from the platform into a fresh store shows that the new method was
    // written to the file, not only held in memory.
    ASSERT_EQ(load_config(state().platform, reread, nullptr, false), 0);
    EXPECT_EQ(reread.block.sort_method, 4);

    // Choosing the order in force writes nothing.
    std::filesystem::remove(cfg);
    // With the file deleted, pressing Alt+4 again while method 4 is in force must not recreate it.
    // Alt+3 changes the method and writes the file again.
    key(alt_digit(4));
    EXPECT_FALSE(std::filesystem::exists(cfg));
    key(alt_digit(3));
    EXPECT_TRUE(std::filesystem::exists(cfg));
    EXPECT_LT(index_of("SMALL.TXT"), index_of("BIG.TXT"));
}

TEST_F(ShellTest, ForceAndOtherArchiveCommandsDoNothingInsideAnArchive) {
    drives.write_file("c/NOTE.TXT", "inside");
    // Builds DATA.ZIP with the host's zip tool through a shell command, so the test needs zip on
    // the path.
    std::string cmd = "cd '" + drives.host("c") + "' && zip -q DATA.ZIP NOTE.TXT";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    start();
    ASSERT_EQ(select_by_name(state().panel, "DATA.ZIP"), 1);
    // open_as_archive returns Done and sets archive_path; the empty key turn that follows lets the
    // shell load the archive as a zip.
    EXPECT_EQ(open_as_archive(state(), KIND_ZIP), MenuResult::Done);
    EXPECT_EQ(state().panel.archive_path, "C:\\DATA.ZIP");
    keys({});
    ASSERT_EQ(state().panel.archive_kind, KIND_ZIP);
    // Forcing another kind while inside an archive returns StayOpen. It keeps KIND_ZIP and
    // schedules no reload.
    EXPECT_EQ(open_as_archive(state(), KIND_LZH), MenuResult::StayOpen);
    EXPECT_EQ(state().panel.archive_kind, KIND_ZIP);
    EXPECT_FALSE(state().flags.reload_pending);
}

TEST_F(ShellTest, ForceKeysOnADirectoryLeaveTheDirectoryListed) {
    drives.make_dir("c/WORK/SUB");
    drives.write_file("c/WORK/NOTE.TXT", "x");
    start({}, "c/WORK");
    for (const char* name : {".", "..", "SUB"}) {
        // Ctrl+A, Ctrl+L, Ctrl+Z and Ctrl+J are the force keys from the archive menu. On ".", ".."
        // and a subdirectory each must leave the plain directory listing in place.
        for (char letter : {'A', 'L', 'Z', 'J'}) {
            SCOPED_TRACE(std::string(name) + " Ctrl+" + letter);
            ASSERT_EQ(select_by_name(state().panel, name), 1);
            key(ctrl_key(letter));
            EXPECT_EQ(state().panel.archive_kind, KIND_DIRECTORY);
            EXPECT_EQ(state().panel.archive_path, "");
            EXPECT_NE(index_of("NOTE.TXT"), -1);
        }
    }
}

}  // namespace
}  // namespace drav::test
