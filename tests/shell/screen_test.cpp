// The shell screen after start-up and after the commands that change it.
#include "listing/listing_line.h"
#include "shell/panel.h"
#include "shell/status_text.h"
#include "shell_fixture.h"

namespace drav::test {
namespace {

std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST_F(ShellTest, RootWithOneFileShowsTitleLocationAndCounts) {
    drives.write_file("c/ONE.TXT", std::string(123, 'x'));
    start();
    keys({});  // one turn: the menu bar is drawn by the loop
    EXPECT_EQ(row(1).substr(0, 14), "DRAV v1.60    ");
    EXPECT_NE(row(1).find("Director"), std::string::npos);  // the menu bar from column 15
    EXPECT_EQ(row(1)[14], 'D');
    EXPECT_EQ(trim_right(row(2)), " Directory: C:\\*.*");
    std::string bottom = row(25);
    // Count right-aligned in three columns; the synthetic root entry counts as a directory.
    EXPECT_EQ(bottom.substr(0, 22), "  1 file in 123 bytes ") << bottom;
    EXPECT_EQ(bottom.substr(22, 6), " 1 dir") << bottom;
    EXPECT_NE(bottom.find(" bytes free"), std::string::npos) << bottom;
    EXPECT_EQ(trim_right(bottom.substr(STATUS_CORNER_COLUMN - 1)), "space for menu");
    // The name of the selected row is in the select-bar colour; the rest of the line is not.
    int r = PANEL_TOP + index_of("ONE.TXT");
    ASSERT_GE(index_of("ONE.TXT"), 0);
    EXPECT_EQ(row(r).substr(0, 5), " one ");  // names in lower case by default
}

TEST_F(ShellTest, LocationLineShowsTheDirectoryWithItsMask) {
    drives.make_dir("c/DOS");
    start({}, "c/DOS");
    EXPECT_EQ(trim_right(row(2)), " Directory: C:\\DOS\\*.*");
}

TEST_F(ShellTest, ThreeMarkedFilesShowCountAndBytes) {
    drives.write_file("c/A.TXT", std::string(100, 'a'));
    drives.write_file("c/B.TXT", std::string(200, 'b'));
    drives.write_file("c/C.TXT", std::string(300, 'c'));
    drives.make_dir("c/DIR");
    start();
    key('=');  // Mark all: never the directory
    EXPECT_EQ(row(2).substr(0, 22), " 3 tagged (600 bytes) ") << row(2);
    EXPECT_EQ(state().panel.entries[index_of("DIR")].marked, 0);
    // Marked rows show » in the mark column, others a blank.
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
        int i = index_of(name);
        EXPECT_EQ(static_cast<uint8_t>(row(PANEL_TOP + i)[0]), 0xAF) << name;
    }
    EXPECT_EQ(row(PANEL_TOP + index_of("DIR"))[0], ' ');
}

TEST_F(ShellTest, SelectedRowHighlightsOnlyTheNamePart) {
    drives.write_file("c/LONGER.TXT", "x");
    start();
    int s = state().panel.panel_list.selected;
    int r = PANEL_TOP + s - state().panel.panel_list.top;
    uint8_t bar = state().config.colours[COLOUR_SELECT_BAR];
    uint8_t entry = static_cast<uint8_t>(state().panel.entries[s].display_attribute);
    ASSERT_NE(bar, entry);
    EXPECT_EQ(console.attr_at(0, r - 1), state().config.colours[COLOUR_MARKER]);
    for (int column = 2; column <= 13; ++column) EXPECT_EQ(console.attr_at(column - 1, r - 1), bar) << column;
    EXPECT_EQ(console.attr_at(14, r - 1), entry);
}

TEST_F(ShellTest, StatusMessagesAreCutTo23Characters) {
    start();
    show_status_message(state(), "a message that is much longer than the corner");
    EXPECT_EQ(row(25).substr(STATUS_CORNER_COLUMN - 1), "a message that is much " + std::string(2, ' '));
    show_status_message(state(), "");
    EXPECT_EQ(trim_right(row(25).substr(STATUS_CORNER_COLUMN - 1)), "space for menu");
}

TEST_F(ShellTest, EntriesAreColouredByKind) {
    drives.make_dir("c/SUB");
    drives.write_file("c/PROG.EXE", "MZ");
    drives.write_file("c/DATA.ZIP", "PK");
    drives.write_file("c/NOTES.TXT", "n");
    start();
    const ConfigBlock& c = state().config;
    struct Case {
        const char* name;
        ColourSlot slot;
    } cases[] = {{"SUB", COLOUR_DIRECTORY}, {"PROG.EXE", COLOUR_PROGRAM}, {"DATA.ZIP", COLOUR_ARCHIVE}, {"NOTES.TXT", COLOUR_OTHER}};
    key(KEY_END);  // the selection off the rows looked at below, except the last
    for (const Case& k : cases) {
        int i = index_of(k.name);
        ASSERT_GE(i, 0) << k.name;
        int column = i == state().panel.panel_list.selected ? 20 : 5;  // past the bar on the selected row
        EXPECT_EQ(console.attr_at(column - 1, PANEL_TOP + i - 1), c.colours[k.slot]) << k.name;
    }
}

// Names longer than the 12-column field: the row shortens them with a
// marker unlike the tag mark, and the location line shows the whole name of
// the selected one, so rows that shorten alike can be told apart.
TEST_F(ShellTest, LongNamesAreShortenedVisiblyAndShownWholeWhenSelected) {
    drives.write_file("c/drav-fuzz-crash-0001.bin", "1");
    drives.write_file("c/drav-fuzz-crash-0002.bin", "2");
    drives.write_file("c/SHORT.TXT", "s");
    start();
    key('=');  // marks every file
    int first = index_of("drav-fuzz-crash-0001.bin");
    int second = index_of("drav-fuzz-crash-0002.bin");
    ASSERT_GE(first, 0);
    for (int i : {first, second}) {
        std::string r = row(PANEL_TOP + i);
        EXPECT_EQ(static_cast<uint8_t>(r[0]), 0xAF);  // the tag mark
        std::string name_field = r.substr(1, 12);
        EXPECT_EQ(name_field.find('\xAF'), std::string::npos) << name_field;
        EXPECT_NE(name_field.find(static_cast<char>(LONG_NAME_MARKER)), std::string::npos) << name_field;
    }
    EXPECT_NE(LONG_NAME_MARKER, 0xAF);

    // Walks there with the arrow keys, as a user does.
    auto walk_to = [&](int index) {
        std::vector<KeyCode> moves{KEY_HOME};
        moves.insert(moves.end(), static_cast<size_t>(index), KEY_DOWN);
        keys(moves);
    };
    walk_to(second);
    ASSERT_EQ(selected_name(), "drav-fuzz-crash-0002.bin");
    std::string location = trim_right(row(2));
    EXPECT_EQ(location.substr(location.size() - 24), "drav-fuzz-crash-0002.bin") << location;
    EXPECT_EQ(location.substr(0, 22), " 3 tagged (3 bytes)  D") << location;  // the location stays

    // Off the long name, the location line is the plain one again.
    walk_to(index_of("SHORT.TXT"));
    EXPECT_EQ(trim_right(row(2)).find("drav-fuzz"), std::string::npos) << row(2);
}

// A path too long for row 2 is shortened from the left, keeping the drive,
// so the current directory and the mask always show.
TEST_F(ShellTest, LongLocationsKeepTheDriveAndTheirEnd) {
    std::string dir = "c";
    for (const char* part : {"first-rather-long-directory", "second-rather-long-directory",
                             "third-rather-long-directory", "the-current-one"})
        dir += std::string("/") + part;
    drives.make_dir(dir);
    start({}, dir);
    std::string location = trim_right(row(2));
    EXPECT_LE(location.size(), 80u);
    EXPECT_EQ(location.substr(0, 19), " Directory: C:\\...\\") << location;
    EXPECT_EQ(location.substr(location.size() - 20), "\\the-current-one\\*.*") << location;
}

}  // namespace
}  // namespace drav::test
