// Moving around in the panel: Enter, Esc, the root key, quick search, and
// the reload that keeps the selection.
#include <fstream>

#include "listing/listing.h"
#include "shell/navigation.h"
#include "shell_fixture.h"

namespace drav::test {
namespace {

TEST_F(ShellTest, EnterOnADirectoryAndEscBackSelectsIt) {
    drives.make_dir("c/ALPHA");
    drives.make_dir("c/WORK/INNER");
    drives.make_dir("c/ZULU");
    start();
    ASSERT_EQ(select_by_name(state().panel, "WORK"), 1);
    key(KEY_ENTER);
    EXPECT_EQ(current_directory(), "C:\\WORK");
    EXPECT_EQ(state().panel.panel_list.selected, 0);  // a fresh directory starts at the top
    EXPECT_GE(index_of("INNER"), 0);
    key(KEY_ESC);
    EXPECT_EQ(current_directory(), "C:\\");
    EXPECT_EQ(selected_name(), "WORK");
    key(KEY_ESC);  // in a root: nothing happens
    EXPECT_EQ(current_directory(), "C:\\");
    EXPECT_EQ(selected_name(), "WORK");
}

TEST_F(ShellTest, EscSelectsTheDirectoryLeftEvenBelowTheFirstPage) {
    for (int i = 0; i < 40; ++i) drives.make_dir("c/D" + std::to_string(100 + i));
    start();
    ASSERT_EQ(select_by_name(state().panel, "D135"), 1);
    key(KEY_ENTER);
    key(KEY_ESC);
    const ScrollList& l = state().panel.panel_list;
    EXPECT_EQ(selected_name(), "D135");
    EXPECT_LE(l.top, l.selected);
    EXPECT_LE(l.selected, l.top + l.page);
}

TEST_F(ShellTest, BackslashGoesToTheRootWithTheFirstEntrySelected) {
    drives.make_dir("c/A/B");
    start({}, "c/A/B");
    EXPECT_EQ(current_directory(), "C:\\A\\B");
    key('\\');
    EXPECT_EQ(current_directory(), "C:\\");
    EXPECT_EQ(state().panel.panel_list.selected, 0);
}

TEST_F(ShellTest, AltGWorksAsAltY) {
    start();
    // Directory is not built yet: both keys reach the same item.
    int runs = 0;
    state().menus.menu_bar.items[0].action = [&runs](KeyCode k) {
        if (k == 0) ++runs;
        return k == 0 ? MenuResult::Done : MenuResult::NotMine;
    };
    keys({0x2200, 0x1500});
    EXPECT_EQ(runs, 2);
}

TEST_F(ShellTest, QuickSearchWrapsAndIgnoresCaseInADirectory) {
    // Sorted: APPLE MANGO MAX melon ZEBRA. Host names keep their case; in a
    // directory the first letter matches without case, as DOS names did.
    for (const char* name : {"MANGO.TXT", "APPLE.TXT", "MAX.TXT", "melon.txt", "ZEBRA.TXT"}) drives.write_file(std::string("c/") + name, "x");
    start();
    key(alt_digit(1));  // sorted by name
    ASSERT_EQ(select_by_name(state().panel, "MAX.TXT"), 1);
    struct Step {
        KeyCode key;
        const char* selected;
    } steps[] = {
        {'m', "melon.txt"},  // the next M after the selection (the key is read upper-cased)
        {'M', "MANGO.TXT"},  // wrapping from the bottom to the top
        {'M', "MAX.TXT"},
        {'Q', "MAX.TXT"},    // nothing begins with Q: nothing moves
        {KEY_BACKSPACE, "MAX.TXT"},
        {'Z', "ZEBRA.TXT"},
    };
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(selected_name(), s.selected) << "after " << s.key;
    }
}

TEST_F(ShellTest, QuickSearchInAnArchiveIgnoresCaseToo) {
    drives.write_file("c/in/alpha.txt", "a");
    drives.write_file("c/in/Beta.txt", "b");
    drives.write_file("c/in/bravo.txt", "b");
    std::string cmd = "cd '" + drives.host("c/in") + "' && zip -q ../MEMBERS.ZIP alpha.txt Beta.txt bravo.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    start();
    ASSERT_EQ(select_by_name(state().panel, "MEMBERS.ZIP"), 1);
    key(KEY_ENTER);
    ASSERT_EQ(state().panel.archive_kind, KIND_ZIP);
    key(KEY_HOME);
    key('B');
    EXPECT_EQ(selected_name(), "Beta.txt");
    key('B');  // a lower-case member name is found as well
    EXPECT_EQ(selected_name(), "bravo.txt");
    key('A');
    EXPECT_EQ(selected_name(), "alpha.txt");
}

// Typed keys are CP437 codes and names UTF-8: a name is found by the cell the
// panel shows for its first letter, in either case; a letter CP437 lacks is
// found by no key.
TEST_F(ShellTest, QuickSearchFindsNamesWithNonAsciiLetters) {
    for (const char* name : {"apple.txt", "\xc3\x9c" "ber.txt", "\xc3\xa9t\xc3\xa9.txt", "\xc3\xb1" "and\xc3\xba.txt",
                             "\xc5\x81\xc3\xb3" "d\xc5\xba.txt", "zebra.txt"})
        drives.write_file(std::string("c/") + name, "x");
    start();
    key(alt_digit(1));  // sorted by name
    key(KEY_HOME);
    struct Step {
        KeyCode key;
        const char* selected;
    } steps[] = {
        {0x9A, "\xc3\x9c" "ber.txt"},                  // \u00dc typed finds \u00dcber
        {0x81, "\xc3\x9c" "ber.txt"},                  // \u00fc (small) finds it too: the only one
        {0x90, "\xc3\xa9t\xc3\xa9.txt"},           // \u00c9 finds \u00e9t\u00e9
        {0xA5, "\xc3\xb1" "and\xc3\xba.txt"},          // \u00d1 finds \u00f1and\u00fa
        {0xA8, "\xc3\xb1" "and\xc3\xba.txt"},          // the replacement cell finds no \u0141
        {'Z', "zebra.txt"},
    };
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(selected_name(), s.selected) << "after " << s.key;
    }
}

// The wildcard-mark pattern is typed in CP437: it matches names by the cells
// the panel shows, letters in either case.
TEST_F(ShellTest, WildcardMarkFindsNamesWithNonAsciiLetters) {
    for (const char* name : {"\xc3\x9c" "ber.txt", "\xc3\xbc" "ber.doc", "uber.txt", "caf\xc3\xa9.txt"})
        drives.write_file(std::string("c/") + name, "x");
    start();
    struct Case {
        std::string pattern;  // CP437, as typed
        std::set<std::string> marked;
    } cases[] = {
        {"\x9a*.*", {"\xc3\x9c" "ber.txt", "\xc3\xbc" "ber.doc"}},
        {"\x81" "BER.TXT", {"\xc3\x9c" "ber.txt"}},
        {"CAF\x90.*", {"caf\xc3\xa9.txt"}},
        {"?BER.*", {"\xc3\x9c" "ber.txt", "\xc3\xbc" "ber.doc", "uber.txt"}},  // one character, one cell
    };
    for (const Case& c : cases) {
        for (DirEntry& e : state().panel.entries) e.marked = 0;
        std::vector<KeyCode> typed = {alt_letter('W')};
        for (int i = 0; i < 20; ++i) typed.push_back(KEY_BACKSPACE);
        for (unsigned char ch : c.pattern) typed.push_back(ch);
        typed.push_back(KEY_ENTER);
        keys(typed);
        std::set<std::string> marked;
        for (const DirEntry& e : state().panel.entries)
            if (e.marked == 1) marked.emplace(e.name());
        EXPECT_EQ(marked, c.marked) << c.pattern;
    }
}

TEST_F(ShellTest, ListMovementKeys) {
    for (int i = 0; i < 30; ++i) drives.write_file("c/F" + std::to_string(10 + i) + ".TXT", "x");
    start();
    const ScrollList& l = state().panel.panel_list;
    struct Case {
        KeyCode key;
        int selected;  // -1: the last entry
    } cases[] = {{KEY_DOWN, 1}, {KEY_DOWN, 2}, {KEY_UP, 1}, {KEY_END, -1}, {KEY_HOME, 0}, {KEY_PGDN, 21}, {KEY_PGUP, 0}};
    for (const Case& c : cases) {
        key(c.key);
        EXPECT_EQ(l.selected, c.selected < 0 ? l.last : c.selected) << std::hex << c.key;
        EXPECT_LE(l.top, l.selected);
        EXPECT_LE(l.selected, l.top + l.page);
    }
}

TEST_F(ShellTest, ReloadKeepsTheSelectedNameOrItsPlace) {
    for (const char* name : {"B.TXT", "C.TXT", "D.TXT", "E.TXT"}) drives.write_file(std::string("c/") + name, "x");
    start();
    key(alt_digit(1));  // sorted by name
    ASSERT_EQ(select_by_name(state().panel, "D.TXT"), 1);
    remember_selection(state());
    drives.write_file("c/A.TXT", "x");  // a new name above the selection
    state().flags.reload_pending = true;
    keys({});
    EXPECT_EQ(selected_name(), "D.TXT");
    EXPECT_FALSE(state().flags.reload_pending);

    // The selected file goes away: the same place stays selected.
    int place = state().panel.panel_list.selected;
    remember_selection(state());
    std::remove(drives.host("c/D.TXT").c_str());
    state().flags.reload_pending = true;
    keys({});
    EXPECT_EQ(state().panel.panel_list.selected, place);
    EXPECT_EQ(selected_name(), "E.TXT");

    // The last entries go: the selection moves up to the new last entry.
    ASSERT_EQ(select_by_name(state().panel, "E.TXT"), 1);
    remember_selection(state());
    std::remove(drives.host("c/E.TXT").c_str());
    state().flags.reload_pending = true;
    keys({});
    EXPECT_EQ(selected_name(), "C.TXT");
}

TEST_F(ShellTest, ExitReturnsToTheStartDirectoryQuitStays) {
    struct Case {
        KeyCode key;
        const char* left_in;
        const char* host_suffix;
    } cases[] = {{alt_letter('X'), "C:\\START", "/c/START"}, {alt_letter('Q'), "C:\\START\\DEEP", "/c/START/DEEP"}};
    for (const Case& c : cases) {
        drives.make_dir("c/START/DEEP");
        std::string last = drives.host("lastdir");
        setenv("DRAV_LASTDIR", last.c_str(), 1);
        start({}, "c/START");
        ASSERT_EQ(select_by_name(state().panel, "DEEP"), 1);
        console.push_key(KEY_ENTER);
        console.push_key(c.key);
        EXPECT_EQ(app->run(), 0);
        EXPECT_EQ(current_directory(), c.left_in);
        app->close();
        EXPECT_EQ(drives.read_file("lastdir"), drives.host("") + c.host_suffix);
        app.reset();
    }
}

TEST_F(ShellTest, StartArgumentNamesTheStartDirectory) {
    drives.make_dir("d/WORK");
    start({"D:\\WORK"});
    EXPECT_EQ(current_directory(), "D:\\WORK");
    EXPECT_EQ(state().process.start_directory, "C:\\");
    console.push_key(alt_letter('X'));
    app->run();
    EXPECT_EQ(current_directory(), "C:\\");
}

TEST_F(ShellTest, EnterOnAnArchiveOpensItAndEscReturnsToIt) {
    drives.write_file("c/NOTE.TXT", "inside");
    drives.write_file("c/OTHER.TXT", "x");
    std::string cmd = "cd '" + drives.host("c") + "' && zip -q DATA.ZIP NOTE.TXT";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    start();
    ASSERT_EQ(select_by_name(state().panel, "DATA.ZIP"), 1);
    key(KEY_ENTER);
    EXPECT_EQ(state().panel.archive_kind, KIND_ZIP);
    EXPECT_EQ(state().panel.archive_path, "C:\\DATA.ZIP");
    EXPECT_GE(index_of("NOTE.TXT"), 0);
    EXPECT_EQ(row(2).substr(0, 22), " Zipfile: C:\\DATA.ZIP ");
    EXPECT_NE(row(25).find("zip file size: "), std::string::npos) << row(25);
    key(KEY_ESC);
    EXPECT_EQ(state().panel.archive_kind, KIND_DIRECTORY);
    EXPECT_EQ(selected_name(), "DATA.ZIP");
}

// A directory stored in an archive is a name in the archive's own
// directory, not a place on the disk: Enter on it leaves the panel in the
// archive, even where a directory of that name lies next to the archive.
TEST_F(ShellTest, EnterOnADirectoryMemberStaysInTheArchive) {
    drives.write_file("c/src/docs/A.TXT", "a");
    drives.make_dir("c/docs");
    std::string cmd = "cd '" + drives.host("c/src") + "' && zip -q -r ../PKG.ZIP docs";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    start();
    ASSERT_EQ(select_by_name(state().panel, "PKG.ZIP"), 1);
    key(KEY_ENTER);
    ASSERT_EQ(state().panel.archive_kind, KIND_ZIP);
    const PanelState& p = state().panel;
    int member = -1;
    for (int i = 0; i < p.entry_count(); ++i)
        if (p.entries[i].attributes & ATTR_DIRECTORY) member = i;
    ASSERT_GE(member, 0) << "zip stored no directory entry";
    ASSERT_EQ(select_by_name(state().panel, p.entries[member].name()), 1);
    std::vector<std::string> errors;
    state().ui.error_box = [&errors](const std::string& text) { errors.push_back(text); };
    key(KEY_ENTER);
    EXPECT_EQ(state().panel.archive_kind, KIND_ZIP);
    EXPECT_EQ(state().panel.archive_path, "C:\\PKG.ZIP");
    EXPECT_EQ(current_directory(), "C:\\");
    EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST_F(ShellTest, ForcingAFileThatIsNoArchiveListsTheDirectoryAgain) {
    drives.write_file("c/PLAIN.TXT", "not an archive at all, just text");
    start();
    ASSERT_EQ(select_by_name(state().panel, "PLAIN.TXT"), 1);
    keys({ctrl_key('Z'), KEY_ENTER});  // Enter closes the reader's error box
    EXPECT_EQ(state().panel.archive_kind, KIND_DIRECTORY);
    EXPECT_EQ(selected_name(), "PLAIN.TXT");
}

TEST_F(ShellTest, EnterOnProgramsAndOtherFilesReachesTheirCommands) {
    drives.write_file("c/PROG.EXE", "MZ");
    drives.write_file("c/README.TXT", "text");
    drives.write_file("c/tool", "#!/bin/sh\n");
    ASSERT_EQ(chmod(drives.host("c/tool").c_str(), 0755), 0);
    record_processes = true;
    start();
    // Keys waiting when the program ends are dropped (the Quit the script
    // queued too): it is given again once the shell waits.
    bool requit = false;
    on_process = [&requit](const ProcessRequest&) { requit = true; };
    on_idle = [&] {
        if (!requit) return;
        requit = false;
        console.push_key(alt_letter('Q'));
    };
    // A program runs by its path (never looked up along PATH), with no
    // arguments, and the panel comes back with it selected.
    for (const char* name : {"PROG.EXE", "tool"}) {
        ASSERT_EQ(select_by_name(state().panel, name), 1);
        processes.clear();
        int views = 0;
        state().menus.main_menu.items[0].action = [&views](KeyCode k) { return k == 0 ? (++views, MenuResult::Done) : MenuResult::NotMine; };
        key(KEY_ENTER);
        EXPECT_EQ(views, 0) << name;
        ASSERT_EQ(processes.size(), 1u) << name;
        EXPECT_EQ(processes[0].program, std::string("./") + name);
        EXPECT_TRUE(processes[0].arguments.empty());
        EXPECT_TRUE(state().flags.reload_pending == false) << name;  // reloaded at the next turn
        EXPECT_EQ(selected_name(), name);
    }
    // A plain file is viewed (Alt+V).
    int views = 0;
    state().menus.main_menu.items[0].action = [&views](KeyCode k) { return k == 0 ? (++views, MenuResult::Done) : MenuResult::NotMine; };
    ASSERT_EQ(select_by_name(state().panel, "README.TXT"), 1);
    key(KEY_ENTER);
    EXPECT_EQ(views, 1);
}

TEST_F(ShellTest, InvalidDirectoryIsReported) {
    drives.make_dir("c/GONE");
    start();
    ASSERT_EQ(select_by_name(state().panel, "GONE"), 1);
    std::filesystem::remove(drives.host("c/GONE"));
    bool seen = false;
    state().ui.error_box = [&seen](const std::string& text) { seen = seen || text == "Invalid directory"; };
    EXPECT_EQ(change_directory(state(), "GONE"), -1);
    EXPECT_TRUE(seen);
    EXPECT_EQ(current_directory(), "C:\\");
}

}  // namespace
}  // namespace drav::test
