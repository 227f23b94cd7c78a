// The Copy and Move commands from the panel, with the target picked in the
// tree window.
#include "external/archive_operations.h"
#include "external/run_on_marked.h"
#include "fileops_fixture.h"
#include "listing/descriptions.h"
#include "listing/listing.h"
#include "tree/tree.h"

#include <unistd.h>

namespace drav::test {
namespace {

TEST_F(FileopsTest, MoveCommandMovesTheSelectedFileToThePickedDirectory) {
    drives.write_file("c/A.TXT", "a");
    drives.make_dir("c/SUB");
    begin();
    ASSERT_EQ(set_description(state().platform, "C:\\A.TXT", "travels"), 0);
    ASSERT_EQ(select_by_name(state().panel, "A.TXT"), 1);
    script({alt_letter('M'), KEY_DOWN, KEY_ENTER});  // the tree starts at C:\, SUB is below it
    keys({});
    EXPECT_TRUE(shown("Move File To ?"));
    EXPECT_FALSE(drives.exists("c/A.TXT"));
    EXPECT_EQ(drives.read_file("c/SUB/A.TXT"), "a");
    EXPECT_EQ(get_description(state().platform, "C:\\SUB\\A.TXT"), "travels");
    EXPECT_EQ(state().copy_target, "C:\\SUB\\");
    EXPECT_EQ(index_of("A.TXT"), -1);  // the panel was read again
}

TEST_F(FileopsTest, CopyCommandWithNothingPickedDoesNothing) {
    drives.write_file("c/A.TXT", "a");
    begin();
    state().copy_target = "C:\\";
    ASSERT_EQ(select_by_name(state().panel, "A.TXT"), 1);
    script({alt_letter('C'), KEY_ESC});
    keys({});
    EXPECT_TRUE(shown("Copy File To ?"));
    EXPECT_TRUE(errors.empty());  // nothing picked: nothing done
}

// The tree window opens on the drive of the remembered target, with the
// target selected, so Enter copies the tree there.
TEST_F(FileopsTest, TreeCopyThroughTheTreeWindowToARememberedTargetOnAnotherDrive) {
    drives.write_file("c/SRC/F.TXT", "f");
    drives.write_file("c/SRC/SUB/G.TXT", "g");
    drives.make_dir("d/ONE");
    drives.make_dir("d/TWO");
    begin();
    state().copy_target = "D:\\TWO\\";
    ASSERT_EQ(select_by_name(state().panel, "SRC"), 1);
    // The copy reads the keys typed ahead while it runs (Esc stops it):
    // Quit comes after it.
    script({alt_letter('C'), KEY_ENTER, alt_letter('Q')});
    main_loop(state());
    EXPECT_TRUE(shown("xcopy files to?"));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(drives.read_file("d/TWO/F.TXT"), "f");
    EXPECT_EQ(drives.read_file("d/TWO/SUB/G.TXT"), "g");
    EXPECT_FALSE(drives.exists("d/ONE/F.TXT"));
    EXPECT_EQ(state().copy_target, "D:\\TWO\\");
}

// A tree copy chosen in the main menu ends the command like any other: the
// pull-down closes, and a copy into the panel's own directory shows there.
TEST_F(FileopsTest, TreeCopyFromThePullDownClosesItAndShowsTheCopy) {
    drives.write_file("c/SRC/F.TXT", "f");
    begin();
    ASSERT_EQ(select_by_name(state().panel, "SRC"), 1);
    bool menu_after_copy = false;
    auto recorder = on_idle;
    on_idle = [&] {
        recorder();
        if (!drives.exists("c/F.TXT")) return;
        for (int r = 1; r <= 25; ++r) menu_after_copy |= row(r).find("main menu") != std::string::npos;
    };
    // Menu, down to Copy, Enter; the tree starts at C:\, Enter picks it.
    // Quit comes after the copy, which reads the keys typed ahead.
    script({alt_letter('U'), KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ENTER, alt_letter('Q')});
    main_loop(state());
    EXPECT_TRUE(shown("xcopy files to?"));
    EXPECT_EQ(drives.read_file("c/F.TXT"), "f");
    EXPECT_FALSE(menu_after_copy);
    EXPECT_NE(index_of("F.TXT"), -1);
}

// Copying a directory tree changes the drive's directories: the tree shown
// by the picker and its cache file are dropped, so the next tree is read anew.
TEST_F(FileopsTest, TreeCopyDropsTheCachedTree) {
    drives.make_dir("c/SUB");
    drives.write_file("c/SUB/F.TXT", "f");
    drives.make_dir("c/DST");
    begin();
    tree_load(state(), 'C');
    const std::string cache = tree_cache_name(state().platform, 'C');
    ASSERT_EQ(access(cache.c_str(), F_OK), 0);
    ASSERT_EQ(select_by_name(state().panel, "SUB"), 1);
    // DST or SUB comes first in the tree (host order); a copy of SUB into
    // itself is refused with a message that Esc closes. Either way the tree
    // of the drive is dropped.
    script({alt_letter('C'), KEY_DOWN, KEY_ENTER, KEY_ESC});
    keys({});
    EXPECT_TRUE(shown("xcopy files to?"));
    EXPECT_NE(access(cache.c_str(), F_OK), 0);
    EXPECT_EQ(state().tree.count(), 0);
}

// Copy and Delete of marked files read each directory's DESCRIPT.ION once
// for the whole run; the descriptions still come out as if read afresh for
// every file, also when DESCRIPT.ION itself is among the files copied.
TEST_F(FileopsTest, MarkedCopyAndDeleteKeepDescriptionsRight) {
    drives.write_file("c/A.TXT", "a");
    drives.write_file("c/C.TXT", "c");
    drives.write_file("c/Z.TXT", "z");
    drives.write_file("c/DESCRIPT.ION", "a.txt alpha\r\nz.txt\r\n");  // z: a line without text
    drives.write_file("c/SUB/C.TXT", "old c");
    drives.write_file("c/SUB/Z.TXT", "old z");
    drives.write_file("c/SUB/DESCRIPT.ION", "q.txt kept\r\n");
    begin();
    key(alt_digit(1));  // by name: A.TXT, C.TXT, DESCRIPT.ION, Z.TXT
    for (DirEntry& e : state().panel.entries) e.marked = !is_directory(e);
    state().copy_target = "C:\\SUB\\";
    script({'Y', 'Y', 'Y'});  // C.TXT, DESCRIPT.ION and Z.TXT are there already
    {
        DescriptionBatch batch;
        run_on_marked(state(), copy_operation(), "Copying Files");
    }
    EXPECT_TRUE(console.script_done());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(drives.read_file("c/SUB/C.TXT"), "c");
    // A's line came with A; DESCRIPT.ION then took the place of SUB's own
    // (q.txt went with it), and Z, replaced, lost the line it had there.
    EXPECT_EQ(drives.read_file("c/SUB/DESCRIPT.ION"), "a.txt alpha\r\n");

    for (DirEntry& e : state().panel.entries) e.marked = e.name() == "A.TXT" || e.name() == "C.TXT";
    {
        DescriptionBatch batch;
        run_on_marked(state(), delete_operation(), "Deleting Files");
    }
    EXPECT_FALSE(drives.exists("c/A.TXT"));
    EXPECT_FALSE(drives.exists("c/C.TXT"));
    EXPECT_EQ(drives.read_file("c/DESCRIPT.ION"), "z.txt\r\n");
    EXPECT_EQ(get_description(state().platform, "C:\\SUB\\A.TXT"), "alpha");
}

}  // namespace
}  // namespace drav::test
