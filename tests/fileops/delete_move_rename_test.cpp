// Deleting files and trees, moving and renaming, attributes and volume
// labels, on real drives.
#include <sys/stat.h>
#include <sys/xattr.h>

#include "fileops/copy.h"
#include "fileops/delete.h"
#include "fileops/file_commands.h"
#include "fileops/make_directory.h"
#include "fileops/rename.h"
#include "fileops/volume_label.h"
#include "fileops_fixture.h"
#include "listing/descriptions.h"
#include "listing/listing.h"

namespace drav::test {
namespace {

void make_read_only(const std::string& host) { chmod(host.c_str(), 0444); }

TEST_F(FileopsTest, DeleteAsksOnlyForReadOnlyFilesAndTakesTheDescription) {
    drives.write_file("c/PLAIN.TXT", "p");
    drives.write_file("c/RO.TXT", "r");
    make_read_only(drives.host("c/RO.TXT"));
    drives.write_file("c/OUTSIDE.TXT", "target of a link");
    make_read_only(drives.host("c/OUTSIDE.TXT"));
    std::filesystem::create_symlink(drives.host("c/OUTSIDE.TXT"), drives.host("c/LINK.TXT"));
    begin();
    Platform& p = state().platform;
    ASSERT_EQ(set_description(p, "C:\\PLAIN.TXT", "plain"), 0);
    ASSERT_EQ(set_description(p, "C:\\RO.TXT", "read only"), 0);

    EXPECT_EQ(delete_file_entry(state(), "PLAIN.TXT"), 1);
    EXPECT_FALSE(drives.exists("c/PLAIN.TXT"));
    EXPECT_FALSE(shown("read only"));
    EXPECT_EQ(get_description(p, "C:\\PLAIN.TXT"), "");

    script({'N'});
    EXPECT_EQ(delete_file_entry(state(), "RO.TXT"), 0);
    EXPECT_TRUE(shown("RO.TXT is read only, delete anyway?"));
    EXPECT_TRUE(drives.exists("c/RO.TXT"));
    EXPECT_EQ(get_description(p, "C:\\RO.TXT"), "read only");
    script({'Y'});
    EXPECT_EQ(delete_file_entry(state(), "RO.TXT"), 1);
    EXPECT_FALSE(drives.exists("c/RO.TXT"));
    EXPECT_EQ(get_description(p, "C:\\RO.TXT"), "");

    // A link goes without a question; the read-only file behind it stays as it was.
    forget();
    EXPECT_EQ(delete_file_entry(state(), "LINK.TXT"), 1);
    EXPECT_FALSE(drives.exists("c/LINK.TXT"));
    EXPECT_FALSE(shown("read only"));
    EXPECT_EQ(drives.read_file("c/OUTSIDE.TXT"), "target of a link");
    struct stat st;
    ASSERT_EQ(stat(drives.host("c/OUTSIDE.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);

    EXPECT_EQ(delete_file_entry(state(), "NONE.TXT"), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to delete NONE.TXT");
}

struct TreeCase {
    const char* what;
    bool verify;
    std::vector<KeyCode> answers;
    std::vector<const char*> questions;  // in the order asked
    int result;
    bool removed;
};

TEST_F(FileopsTest, RemoveTreeAsksThreeQuestionsForAFullTree) {
    const char* remove_q = "remove OLD?";
    const char* count_q = "you will delete 3 files, are you sure?";
    const char* last_q = "LAST CHANCE! Remove directory and contents?";
    const TreeCase cases[] = {
        {"first answer no", true, {'N'}, {remove_q}, -1, false},
        {"second answer no", true, {'Y', 'N'}, {remove_q, count_q}, -1, false},
        {"last chance no", true, {'Y', 'Y', 'N'}, {remove_q, count_q, last_q}, -1, false},
        {"verify off still warns twice", false, {'Y', 'N'}, {count_q, last_q}, -1, false},
        {"three yes", true, {'Y', 'Y', 'Y'}, {remove_q, count_q, last_q}, 0, true},
    };
    begin();
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        drives.write_file("c/OLD/A.TXT", "a");
        drives.write_file("c/OLD/ONE/B.TXT", "b");
        drives.write_file("c/OLD/ONE/TWO/.c", "c");
        drives.make_dir("c/OLD/EMPTY");
        state().verify_mode = c.verify;
        EXPECT_EQ(count_tree_files(state(), "OLD"), 3);
        script(c.answers);
        EXPECT_EQ(remove_tree(state(), "OLD"), c.result);
        for (const char* q : c.questions) EXPECT_TRUE(shown(q)) << q;
        if (!c.verify) {
            EXPECT_FALSE(shown(remove_q));
        }
        EXPECT_EQ(drives.exists("c/OLD"), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(drives.read_file("c/OLD/ONE/TWO/.c"), "c");
        }
        EXPECT_TRUE(console.script_done());
    }
}

// Del on a directory of the panel removes it whatever its name, also one
// whose second letter is a dot; only the parent entry ".." is refused.
TEST_F(FileopsTest, DelRemovesADirectoryOfAnyNameButTheParent) {
    drives.make_dir("c/TOP/V.1");
    drives.make_dir("c/TOP/PLAIN");
    begin("c/TOP");
    struct Case {
        const char* name;
        bool removed;
    };
    for (const Case& c : {Case{"V.1", true}, Case{"PLAIN", true}, Case{"..", false}}) {
        SCOPED_TRACE(c.name);
        forget();
        ASSERT_EQ(select_by_name(state().panel, c.name), 1);
        script({KEY_DEL, 'Y'});  // "remove V.1?"
        keys({});
        EXPECT_EQ(errors.empty(), c.removed);
        if (c.removed) {
            EXPECT_TRUE(shown(std::string("remove ") + c.name + "?"));
            EXPECT_FALSE(drives.exists(std::string("c/TOP/") + c.name));
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{"can't delete this directory"});
        }
    }
    EXPECT_TRUE(drives.exists("c/TOP"));
}

TEST_F(FileopsTest, RemoveTreeOfAnEmptyDirectoryAsksOnce) {
    drives.make_dir("c/EMPTY/INNER");
    begin();
    ASSERT_EQ(set_description(state().platform, "C:\\EMPTY", "gone soon"), 0);
    script({'Y'});
    EXPECT_EQ(remove_tree(state(), "EMPTY"), 0);
    EXPECT_TRUE(shown("remove EMPTY?"));
    EXPECT_FALSE(shown("are you sure"));
    EXPECT_FALSE(drives.exists("c/EMPTY"));
    EXPECT_EQ(get_description(state().platform, "C:\\EMPTY"), "");
}

TEST_F(FileopsTest, RemoveTreeNeverFollowsALinkOutOfTheTree) {
    drives.write_file("c/KEEP/IMPORTANT.TXT", "keep me");
    drives.write_file("c/OLD/A.TXT", "a");
    std::filesystem::create_directory_symlink(drives.host("c/KEEP"), drives.host("c/OLD/LINKDIR"));
    std::filesystem::create_directory_symlink(drives.host("c/KEEP"), drives.host("c/TOPLINK"));
    begin();
    EXPECT_EQ(count_tree_files(state(), "OLD"), 2);  // the link is one entry, not a tree
    script({'Y', 'Y', 'Y'});
    EXPECT_EQ(remove_tree(state(), "OLD"), 0);
    EXPECT_FALSE(drives.exists("c/OLD"));
    // A link to a directory selected itself: removed as a link, no file count.
    forget();
    script({'Y'});
    EXPECT_EQ(remove_tree(state(), "TOPLINK"), 0);
    EXPECT_FALSE(shown("are you sure"));
    EXPECT_FALSE(drives.exists("c/TOPLINK"));
    EXPECT_EQ(drives.read_file("c/KEEP/IMPORTANT.TXT"), "keep me");
}

TEST_F(FileopsTest, RemoveTreeStopsAtAReadOnlyFileAnsweredNo) {
    drives.write_file("c/OLD/A/FIRST.TXT", "1");
    drives.write_file("c/OLD/B/LOCKED.TXT", "2");
    make_read_only(drives.host("c/OLD/B/LOCKED.TXT"));
    begin();
    // The search order is the directory's; the question names the file's path.
    script({'Y', 'Y', 'Y', 'N'});
    EXPECT_EQ(remove_tree(state(), "OLD"), -1);
    EXPECT_TRUE(shown("OLD\\B\\LOCKED.TXT is read only. Clear and continue?"));
    EXPECT_TRUE(drives.exists("c/OLD/B/LOCKED.TXT"));
    script({'Y', 'Y', 'Y', 'Y'});
    EXPECT_EQ(remove_tree(state(), "OLD"), 0);
    EXPECT_FALSE(drives.exists("c/OLD"));
}

TEST_F(FileopsTest, MoveRenamesOnTheSameDriveAndCopiesAcrossDrives) {
    drives.write_file("c/A.TXT", "a");
    drives.write_file("c/B.TXT", "b");
    drives.write_file("c/RO.TXT", "r");
    make_read_only(drives.host("c/RO.TXT"));
    drives.make_dir("c/SAME");
    begin();
    Platform& p = state().platform;
    ASSERT_EQ(set_description(p, "C:\\A.TXT", "moving along"), 0);
    ASSERT_EQ(set_description(p, "C:\\B.TXT", "crossing drives"), 0);
    struct stat before;
    ASSERT_EQ(stat(drives.host("c/A.TXT").c_str(), &before), 0);

    state().copy_target = "C:\\SAME";
    EXPECT_EQ(move_entry(state(), "A.TXT"), 1);
    EXPECT_EQ(state().copy_target, "C:\\SAME\\");
    struct stat after;
    ASSERT_EQ(stat(drives.host("c/SAME/A.TXT").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // renamed, not copied
    EXPECT_EQ(get_description(p, "C:\\SAME\\A.TXT"), "moving along");
    EXPECT_EQ(get_description(p, "C:\\A.TXT"), "");

    state().copy_target = "D:\\";
    EXPECT_EQ(move_entry(state(), "B.TXT"), 1);
    EXPECT_FALSE(drives.exists("c/B.TXT"));
    EXPECT_EQ(drives.read_file("d/B.TXT"), "b");
    EXPECT_EQ(get_description(p, "D:\\B.TXT"), "crossing drives");
    EXPECT_EQ(get_description(p, "C:\\B.TXT"), "");

    // Across drives a read-only source is deleted only after a yes; the copy stays.
    script({'N'});
    EXPECT_EQ(move_entry(state(), "RO.TXT"), 1);
    EXPECT_TRUE(shown("RO.TXT is read only, delete anyway?"));
    EXPECT_TRUE(drives.exists("c/RO.TXT"));
    EXPECT_EQ(drives.read_file("d/RO.TXT"), "r");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileopsTest, MoveNeverReplacesBehindTheUsersBack) {
    drives.write_file("c/A.TXT", "new");
    drives.write_file("c/SAME/A.TXT", "old");
    begin();
    state().copy_target = "C:\\SAME\\";
    script({'N'});  // the rename cannot replace: the copy asks, and no is no
    EXPECT_EQ(move_entry(state(), "A.TXT"), 0);
    EXPECT_TRUE(shown("already exists, overwrite?"));
    EXPECT_EQ(drives.read_file("c/SAME/A.TXT"), "old");
    EXPECT_EQ(drives.read_file("c/A.TXT"), "new");
    script({'Y'});
    EXPECT_EQ(move_entry(state(), "A.TXT"), 1);
    EXPECT_EQ(drives.read_file("c/SAME/A.TXT"), "new");
    EXPECT_FALSE(drives.exists("c/A.TXT"));

    state().copy_target = "C:\\";
    drives.write_file("c/HERE.TXT", "here");
    EXPECT_EQ(move_entry(state(), "HERE.TXT"), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Can't move to current directory!");
    EXPECT_TRUE(state().process.abort_requested);
}

TEST_F(FileopsTest, RenameKeepsTheDescriptionAndNeverReplaces) {
    drives.write_file("c/OLD.TXT", "o");
    drives.write_file("c/TAKEN.TXT", "t");
    drives.make_dir("c/SUB");
    begin();
    Platform& p = state().platform;
    ASSERT_EQ(set_description(p, "C:\\OLD.TXT", "my notes"), 0);
    type("\b\b\b\b\b\b\bNEW.TXT");
    EXPECT_EQ(rename_entry(state(), "OLD.TXT"), 1);
    EXPECT_TRUE(shown("rename OLD.TXT to ?"));
    EXPECT_EQ(drives.read_file("c/NEW.TXT"), "o");
    EXPECT_EQ(get_description(p, "C:\\NEW.TXT"), "my notes");
    EXPECT_EQ(get_description(p, "C:\\OLD.TXT"), "");

    type("\b\b\b\b\b\b\bSUB\\MOVED.TXT");  // into another directory of the drive
    EXPECT_EQ(rename_entry(state(), "NEW.TXT"), 1);
    EXPECT_EQ(drives.read_file("c/SUB/MOVED.TXT"), "o");
    EXPECT_EQ(get_description(p, "C:\\SUB\\MOVED.TXT"), "my notes");

    type("\b\b\b\b\b\b\b\b\b\bTAKEN.TXT");
    drives.write_file("c/OTHER.TXT", "other");
    type("", KEY_ESC);
    state().process.abort_requested = false;
    EXPECT_EQ(rename_entry(state(), "OTHER.TXT"), 0);  // Enter on TAKEN.TXT: refused
    EXPECT_EQ(rename_entry(state(), "OTHER.TXT"), 0);  // Esc
    EXPECT_TRUE(state().process.abort_requested);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to rename OTHER.TXT");
    EXPECT_EQ(drives.read_file("c/TAKEN.TXT"), "t");
    EXPECT_EQ(drives.read_file("c/OTHER.TXT"), "other");
}

// Typed characters are screen (code page 437) characters; the host names
// and descriptions they end up in are UTF-8, as the panel shows them.
TEST_F(FileopsTest, TypedAccentsGiveUtf8NamesAndNamesShowInPromptTitles) {
    drives.write_file("c/caf\xC3\xA9.txt", "c");               // café.txt
    drives.write_file("c/bad\xFFname.txt", "b");                // not UTF-8
    begin();
    Platform& p = state().platform;

    type("\b\b\b\b\x82");  // "é" at the end of "caf" + "é": "café" + "é"
    EXPECT_EQ(rename_entry(state(), "caf\xC3\xA9.txt"), 1);
    EXPECT_TRUE(shown("rename caf\x82.txt to ?")) << "the title shows the name as the panel does";
    EXPECT_TRUE(drives.exists("c/caf\xC3\xA9\xC3\xA9")) << "typed é is stored as UTF-8";

    type("\x9A" "ber");  // "Über"
    std::optional<std::string> made = make_directory(state(), "C:\\");
    ASSERT_TRUE(made);
    EXPECT_TRUE(drives.exists("c/\xC3\x9C" "ber"));

    type("na\x8Fve \x84");  // "naÅve ä"
    describe_file_entry(state(), "caf\xC3\xA9\xC3\xA9");
    EXPECT_EQ(get_description(p, "C:\\caf\xC3\xA9\xC3\xA9"), "na\xC3\x85ve \xC3\xA4");
    type("");  // the description is offered as the screen shows it and kept as it was
    describe_file_entry(state(), "caf\xC3\xA9\xC3\xA9");
    EXPECT_TRUE(shown("na\x8Fve \x84"));  // screen cells
    EXPECT_EQ(get_description(p, "C:\\caf\xC3\xA9\xC3\xA9"), "na\xC3\x85ve \xC3\xA4");

    // A description a DOS tool wrote (code page 437) is offered with its
    // letters, and kept in UTF-8.
    drives.write_file("c/descript.ion", "bad\xFFname.txt R\x82sum\x82\r\n");
    forget();
    type("");
    describe_file_entry(state(), "bad\xFFname.txt");
    EXPECT_TRUE(shown("R\x82sum\x82"));
    EXPECT_EQ(get_description(p, "C:\\bad\xFFname.txt"), "R\xC3\xA9sum\xC3\xA9");

    type("");  // a name the screen cannot show whole, left as it is: nothing to rename
    rename_entry(state(), "bad\xFFname.txt");
    EXPECT_EQ(drives.read_file("c/bad\xFFname.txt"), "b");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A description that DESCRIPT.ION cannot take is reported, not dropped
// without a word; the panel's other descriptions are untouched. (Here a
// directory stands where the file would be written, as unwritable as a
// full disk or a read-only directory.)
TEST_F(FileopsTest, ADescriptionThatCannotBeSavedIsReported) {
    drives.write_file("c/a.txt", "a");
    drives.make_dir("c/sub");
    drives.write_file("c/sub/b.txt", "b");
    drives.make_dir("c/sub/descript.ion");
    begin();
    type("lost words");
    describe_file_entry(state(), "a.txt");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(get_description(state().platform, "C:\\a.txt"), "lost words");

    state().platform.change_directory("C:\\sub");
    type("cannot stay");
    describe_file_entry(state(), "b.txt");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to save the description");
    state().platform.change_directory("C:\\");
    EXPECT_EQ(get_description(state().platform, "C:\\a.txt"), "lost words");
}

// A name longer than the rename field: Enter on it unchanged renames
// nothing (the field used to cut it to its first 40 characters), and the
// title holding it stays inside its frame.
TEST_F(FileopsTest, ALongNameSurvivesAnUnchangedRenameAndItsTitleStaysInTheFrame) {
    const std::string long_name = std::string(200, 'L') + ".txt";
    drives.write_file("c/" + long_name, "keep");
    begin();
    type("");
    rename_entry(state(), long_name);
    EXPECT_EQ(drives.read_file("c/" + long_name), "keep");
    EXPECT_FALSE(drives.exists("c/" + long_name.substr(0, 40)));
    EXPECT_TRUE(errors.empty());
    bool title_seen = false;
    for (const std::string& r : rows_seen) {
        if (r.find("rename LLLL") == std::string::npos) continue;
        title_seen = true;
        // ...LLL├┐ : the title is cut before the box's top right corner.
        EXPECT_NE(r.find("L\xC3\xBF"), std::string::npos) << r;
    }
    EXPECT_TRUE(title_seen);
    for (const std::string& r : rows_seen) EXPECT_EQ(r.find(".txt to ?"), std::string::npos) << "title ran on: " << r;

    type(std::string(72, '\b') + "SHORT.TXT");  // an edited long name is renamed as typed
    EXPECT_EQ(rename_entry(state(), long_name), 1);
    EXPECT_EQ(drives.read_file("c/SHORT.TXT"), "keep");
}

TEST_F(FileopsTest, AttributeSettingsPersistAndLeaveOtherBitsAlone) {
    drives.write_file("c/F.TXT", "f");
    if (!user_xattrs_work(drives.host("c/F.TXT"))) GTEST_SKIP() << "no user extended attributes here";
    setxattr(drives.host("c/F.TXT").c_str(), "user.DOSATTRIB", "0x26", 4, 0);  // hidden, system, archive
    begin();
    // Readonly: set; Archive: clear; Done.
    script({'R', 'S', 'A', 'C', 'D'});
    ASSERT_TRUE(attribute_dialog(state()));
    EXPECT_TRUE(shown(" Readonly  = set"));
    EXPECT_TRUE(shown(" Archive   = clear"));
    EXPECT_TRUE(shown(" Hidden    = no change"));
    EXPECT_EQ(apply_attributes(state(), "F.TXT"), 0);
    uint8_t attributes = 0;
    ASSERT_EQ(state().platform.get_attributes("F.TXT", attributes), 0);
    EXPECT_EQ(attributes & 0x27, ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_SYSTEM);

    // The next opening shows the same settings; Esc changes nothing.
    forget();
    script({KEY_ESC});
    EXPECT_FALSE(attribute_dialog(state()));
    EXPECT_TRUE(shown(" Readonly  = set"));
    EXPECT_TRUE(shown(" System    = no change"));
    EXPECT_EQ(state().attribute_settings.read_only, 1);
    EXPECT_EQ(state().attribute_settings.archive, 0);

    // A directory's word holds the directory bit, which cannot be set.
    drives.make_dir("c/DIR");
    EXPECT_EQ(apply_attributes(state(), "DIR"), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to set the attributes of DIR");
    EXPECT_EQ(apply_attributes(state(), "NONE"), 0);
    EXPECT_EQ(errors.back(), "Unable to read attributes of NONE");
}

TEST_F(FileopsTest, VolumeLabelRoundTrip) {
    if (!user_xattrs_work(drives.host("c"))) GTEST_SKIP() << "no user extended attributes here";
    begin();
    EXPECT_EQ(read_volume_label(state(), 0), std::nullopt);
    console.push_key(ctrl_key('V'));
    type("MYDISKLABEL");  // the prompt starts empty
    keys({});
    EXPECT_TRUE(shown("new label?"));
    EXPECT_EQ(read_volume_label(state(), 0), std::optional<std::string>("MYDISKLABEL"));
    EXPECT_EQ(set_volume_label(state(), "A.LONGER.LABEL.TEXT", 'C'), 0);
    EXPECT_EQ(read_volume_label(state(), 3), std::optional<std::string>("A.LONGER.LA"));
    // Eleven characters, not bytes: twelve typed Ä (0x8E on the screen) keep
    // eleven whole ones in UTF-8.
    console.push_key(ctrl_key('V'));
    type(std::string(11, '\b') + std::string(12, '\x8E'));
    keys({});
    std::string eleven;
    for (int i = 0; i < 11; ++i) eleven += "\xC3\x84";
    EXPECT_EQ(read_volume_label(state(), 0), std::optional<std::string>(eleven));
    console.push_key(ctrl_key('V'));
    type("\b\b\b\b\b\b\b\b\b\b\b");  // emptied: the label goes
    keys({});
    EXPECT_EQ(read_volume_label(state(), 0), std::nullopt);
    EXPECT_EQ(delete_volume_label(state(), 'C'), 0);  // none left: nothing to do
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace drav::test
