// The tree model: display lines, full paths, the scan over a real temporary
// drive, the cache file and its refusal of broken files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/platform.h"
#include "shell/app_state.h"
#include "support/temp_drives.h"
#include "support/unprivileged.h"
#include "tree/tree.h"

namespace drav {
namespace {

using test::TempDrives;

// Exercises the tree model through its free functions. tree_of builds a TreeState from a literal
// pre-order list of name, description and level, and tree_build_lines fills its lines and parents.
// Scan tests build real directories with TempDrives and compare results through paths_of, since
// sibling order follows the host. Cache tests run from tree_cache_text and tree_cache_parse up to
// tree_load, which reads a cache file or scans the drive. TreeWithConfig points DRAV at a cfg
// directory where caches are named drav.TR plus the drive letter; each begins with a header naming
// the drive's host directory, which must match the current mapping.
TreeState tree_of(std::vector<TreeNode> nodes) {
    TreeState t;
    t.nodes = std::move(nodes);
    tree_build_lines(t);
    return t;
}

// Every full path of a tree, in a set (sibling order is the host's).
std::set<std::string> paths_of(const TreeState& t) {
    std::set<std::string> out;
    for (int i = 0; i < t.count(); ++i) out.insert(tree_full_path(t, i));
    return out;
}

class TreeWithConfig : public ::testing::Test {
protected:
    // DRAV is set for the whole test and unset in TearDown, so caches never land in a real
    // configuration directory. cfg lives inside the fixture's tree and is removed with it.
    void SetUp() override {
        drives.make_dir("cfg");
        setenv("DRAV", drives.host("cfg").c_str(), 1);
    }
    void TearDown() override { unsetenv("DRAV"); }
    // The first line of a cache written while C: is the directory c.
    std::string c_header() const { return "# " + drives.host("c") + "\r\n"; }
    TempDrives drives;
};

TEST(TreeLines, ConnectorsOfNestedAndLastSiblings) {
    // Nodes are name, description and level in pre-order. Each deeper level adds a three-byte
    // column to the line, and the connector differs for the last child of a parent, as A2 and B
    // show.
    TreeState t = tree_of({{"C:\\", "", 0}, {"A", "", 1}, {"A1", "", 2}, {"A2", "", 2}, {"B", "", 1}});
    std::vector<std::string> want = {
        "C:\\",
        "\xC3\xC4\xC4" "A",
        "\xB3  \xC3\xC4\xC4" "A1",
        "\xB3  \xC0\xC4\xC4" "A2",
        "\xC0\xC4\xC4" "B",
    };
    EXPECT_EQ(t.lines, want);
    // parents holds the index of the nearest earlier node one level up, with -1 for the root. A1
    // and A2 both point to A at index 1, and B points to the root.
    EXPECT_EQ(t.parents, (std::vector<int>{-1, 0, 1, 1, 0}));
}

TEST(TreeLines, EndedBranchesLeaveBlanksAndDescriptionsFollowTheName) {
    // B's subtree comes after the last root child: no vertical line beside it.
    TreeState t = tree_of({{"C:\\", "LABEL", 0}, {"A", "", 1}, {"B", "tools", 1}, {"B1", "", 2}, {"B11", "x", 3},
                           {"B2", "", 2}});
    // B is the last child of the root, so every line below it starts with three blanks. B1 is not
    // B's last child, so B11's line keeps a vertical column. A description follows its name after
    // one blank.
    std::vector<std::string> want = {
        "C:\\ LABEL",
        "\xC3\xC4\xC4" "A",
        "\xC0\xC4\xC4" "B tools",
        "   \xC3\xC4\xC4" "B1",
        "   \xB3  \xC0\xC4\xC4" "B11 x",
        "   \xC0\xC4\xC4" "B2",
    };
    EXPECT_EQ(t.lines, want);
}

TEST(TreeLines, NamesAreShownInCodePage437) {
    // Names and descriptions arrive as UTF-8, and each character becomes one byte of the code
    // page, so a two-byte sequence takes one cell in the line.
    TreeState t = tree_of({{"C:\\", "", 0}, {"\xC3\x9C" "ber", "caf\xC3\xA9", 1}, {"\xE2\x82\xAC", "", 1}});
    EXPECT_EQ(t.lines[1], "\xC3\xC4\xC4\x9A" "ber caf\x82");
    EXPECT_EQ(t.lines[2], "\xC0\xC4\xC4\xA8");  // the euro sign has no cell: the replacement
}

TEST(TreePaths, FullPathsAndTheirLookup) {
    // Two BIN nodes under different parents check that paths are built along parents, not matched
    // by name alone.
    TreeState t = tree_of({{"C:\\", "", 0}, {"TOOLS", "", 1}, {"BIN", "", 2}, {"DOCS", "", 1}, {"BIN", "", 2}});
    EXPECT_EQ(tree_full_path(t, 0), "C:\\");
    EXPECT_EQ(tree_full_path(t, 1), "C:\\TOOLS");
    EXPECT_EQ(tree_full_path(t, 2), "C:\\TOOLS\\BIN");
    EXPECT_EQ(tree_full_path(t, 4), "C:\\DOCS\\BIN");
    struct Case {
        const char* path;
        int node;
    } cases[] = {
        {"C:\\", 0},         {"C:\\TOOLS", 1},  {"C:\\TOOLS\\BIN", 2}, {"C:\\DOCS\\BIN", 4},
        {"C:\\DOCS", 3},     {"C:\\tools", -1},  // exact comparison
        {"C:\\TOOLS\\", -1}, {"C:\\\\TOOLS", -1}, {"C:\\BIN", -1}, {"D:\\", -1}, {"", -1},
        {"C:\\DOCS\\BIN\\X", -1},
    };
    // Any path that differs in case, separators, drive or depth finds no node and yields -1, and
    // so does the empty string.
    for (const Case& c : cases) EXPECT_EQ(tree_find_path(t, c.path), c.node) << c.path;
}

TEST(TreePaths, SelectingScrollsTheNodeIntoViewAndAMissPathLeavesTheSelection) {
    std::vector<TreeNode> nodes = {{"C:\\", "", 0}};
    // With the root at index 0, the node named D50 is index 51 and D2 is index 3.
    for (int i = 0; i < 60; ++i) nodes.push_back({"D" + std::to_string(i), "", 1});
    TreeState t = tree_of(nodes);
    t.list.page = 21;
    t.list.last = t.count() - 1;
    tree_select_path(t, "C:\\D50");
    EXPECT_EQ(t.list.selected, 51);
    EXPECT_EQ(t.list.top, 30);
    // Selecting a node above the current top moves top to that node.
    tree_select_path(t, "C:\\D2");
    EXPECT_EQ(t.list.selected, 3);
    EXPECT_EQ(t.list.top, 3);
    // A path with no node leaves the selection where it was.
    tree_select_path(t, "C:\\NONE");
    EXPECT_EQ(t.list.selected, 3);
}

TEST(TreeScan, DriveWithoutSubdirectoriesIsOneNode) {
    TempDrives td;
    TreeState t;
    // A drive with no subdirectories still yields its root node and counts as a successful scan.
    EXPECT_TRUE(tree_scan_drive(td.platform(), t, "C:\\"));
    ASSERT_EQ(t.count(), 1);
    EXPECT_EQ(t.lines[0], "C:\\");
    if (test::user_xattrs_work(td.host("c"))) {
        // Drive number 2 is C:, since TempDrives numbers letters from A at 0. The check above
        // guards the label, and a second scan shows it after the root name.
        ASSERT_EQ(td.platform().set_volume_label(2, "WORK"), 0);
        tree_scan_drive(td.platform(), t, "C:\\");
        EXPECT_EQ(t.lines[0], "C:\\ WORK");
    }
}

TEST(TreeScan, ReadsDirectoriesNotFilesNorHiddenOnes) {
    TempDrives td;
    td.make_dir("c/A/A1");
    td.make_dir("c/A/A2/DEEP");
    td.make_dir("c/B");
    // The dot-named directory and everything inside it are left out, and the two files never
    // become nodes.
    td.make_dir("c/.hidden/INSIDE");
    td.write_file("c/A/file.txt", "x");
    td.write_file("c/B/other.doc", "y");
    TreeState t;
    EXPECT_TRUE(tree_scan_drive(td.platform(), t, "C:\\"));
    EXPECT_EQ(paths_of(t), (std::set<std::string>{"C:\\", "C:\\A", "C:\\A\\A1", "C:\\A\\A2", "C:\\A\\A2\\DEEP",
                                                  "C:\\B"}));
    // Pre-order: every node's parent comes before it, one level up.
    for (int i = 1; i < t.count(); ++i) EXPECT_EQ(t.nodes[t.parents[i]].level, t.nodes[i].level - 1);
}

TEST(TreeScan, StoredHiddenAndSystemDirectoriesAreLeftOut) {
    TempDrives td;
    // Stored DOS attributes need user extended attributes, so the test skips where the file system
    // lacks them.
    if (!test::user_xattrs_work(td.host("c"))) GTEST_SKIP() << "no user extended attributes here";
    td.make_dir("c/SHOWN");
    td.make_dir("c/HID/IN");
    td.make_dir("c/SYS");
    Platform& p = td.platform();
    ASSERT_EQ(p.set_attributes("C:\\HID", ATTR_HIDDEN), 0);
    ASSERT_EQ(p.set_attributes("C:\\SYS", ATTR_SYSTEM), 0);
    TreeState t;
    // IN under the hidden HID is missing too: a left-out directory is never descended into.
    tree_scan_drive(p, t, "C:\\");
    EXPECT_EQ(paths_of(t), (std::set<std::string>{"C:\\", "C:\\SHOWN"}));
}

TEST(TreeScan, SymbolicLinksAreListedButNeverEntered) {
    TempDrives td;
    td.make_dir("c/REAL/SUB");
    // LOOP points back at the drive root; a scan that entered links would recurse without end.
    ASSERT_EQ(symlink(td.host("c").c_str(), td.host("c/REAL/LOOP").c_str()), 0);  // back to the root
    ASSERT_EQ(symlink(td.host("c/REAL").c_str(), td.host("c/ALIAS").c_str()), 0);
    ASSERT_EQ(symlink("missing", td.host("c/DANGLING").c_str()), 0);
    td.write_file("c/file");
    ASSERT_EQ(symlink(td.host("c/file").c_str(), td.host("c/FILELINK").c_str()), 0);
    TreeState t;
    tree_scan_drive(td.platform(), t, "C:\\");
    // ALIAS appears but ALIAS\SUB does not, and LOOP appears with no children. DANGLING and
    // FILELINK are absent because they do not lead to directories.
    EXPECT_EQ(paths_of(t), (std::set<std::string>{"C:\\", "C:\\REAL", "C:\\REAL\\SUB", "C:\\REAL\\LOOP",
                                                  "C:\\ALIAS"}));
}

TEST(TreeScan, UnreadableDirectoriesAreLeftOut) {
    TempDrives td;
    td.make_dir("c/OPEN");
    td.make_dir("c/LOCKED/INSIDE");
    // mkdtemp makes the root 0700, so root and c are opened up for the unprivileged user, while
    // LOCKED gets mode 0.
    chmod(td.root().c_str(), 0755);
    chmod(td.host("c").c_str(), 0755);
    ASSERT_EQ(chmod(td.host("c/LOCKED").c_str(), 0), 0);
    std::string failure;
    bool ran = test::run_unprivileged(
        [&] {
            TreeState t;
            // The platform is remade inside the check, so when running as root it is created in
            // the child, as the unprivileged user.
            tree_scan_drive(td.remake_platform(), t, "C:\\");
            std::string got;
            for (const std::string& path : paths_of(t)) got += path + " ";
            // paths_of gives a sorted set, so the joined string is stable. LOCKED itself is
            // absent, not only its contents.
            return got == "C:\\ C:\\OPEN " ? std::string() : "scanned: " + got;
        },
        failure);
    if (!ran) GTEST_SKIP() << "no unprivileged user for permission tests: " << failure;
    EXPECT_EQ(failure, "");
}

TEST(TreeScan, DescriptionsComeFromTheParentsFile) {
    TempDrives td;
    td.make_dir("c/DOCS/OLD");
    td.make_dir("c/TOOLS");
    // A directory's description is read from descript.ion in its parent directory. Names match
    // regardless of case, as docs does for DOCS, and both spellings of the file name are found.
    td.write_file("c/descript.ion", "docs All the papers\r\n");
    td.write_file("c/DOCS/DESCRIPT.ION", "OLD kept for later\r\n");
    TreeState t;
    tree_scan_drive(td.platform(), t, "C:\\");
    auto description = [&](const std::string& path) { return t.nodes[tree_find_path(t, path)].description; };
    EXPECT_EQ(description("C:\\DOCS"), "All the papers");
    EXPECT_EQ(description("C:\\DOCS\\OLD"), "kept for later");
    // A directory with no entry gets an empty description.
    EXPECT_EQ(description("C:\\TOOLS"), "");
}

TEST(TreeScan, ProgressCanStopTheScan) {
    TempDrives td;
    for (int i = 0; i < 300; ++i) td.make_dir("c/D" + std::to_string(i));
    TreeState t;
    int calls = 0;
    // The callback's argument is ignored. It allows the first call and refuses the second, which
    // must stop the scan and make it return false.
    EXPECT_FALSE(tree_scan_drive(td.platform(), t, "C:\\", [&](int) { return ++calls < 2; }));
    EXPECT_FALSE(t.complete);
    EXPECT_LT(t.count(), 301);
    // A cut scan still keeps lines in step with nodes and leaves complete false.
    EXPECT_EQ(t.lines.size(), t.nodes.size());
}

TEST(TreeScan, ChildrenOfOneNodeReplaceItsSubtreeOnly) {
    TempDrives td;
    td.make_dir("c/A/OLD");
    td.make_dir("c/B");
    TreeState t;
    tree_scan_drive(td.platform(), t, "C:\\");
    std::filesystem::remove_all(td.host("c/A/OLD"));
    td.make_dir("c/A/NEW/NEWER");
    // Only A's subtree is read again from disk: OLD disappears, NEW and NEWER come in, and B is
    // kept.
    EXPECT_TRUE(tree_scan_children(td.platform(), t, tree_find_path(t, "C:\\A")));
    EXPECT_EQ(paths_of(t), (std::set<std::string>{"C:\\", "C:\\A", "C:\\A\\NEW", "C:\\A\\NEW\\NEWER", "C:\\B"}));
}

TEST(TreeCache, RoundTripKeepsNamesDescriptionsAndLevels) {
    // Descriptions of 38, 39 and 40 characters on nodes that are not the last,
    // names with blanks and several dots.
    TreeState t = tree_of({{"C:\\", "MY LABEL", 0},
                           {"A", std::string(38, 'a'), 1},
                           {"long name.with.dots", std::string(39, 'b'), 2},
                           {"B", std::string(40, 'c'), 1},
                           {"C", "", 1}});
    std::string text;
    ASSERT_TRUE(tree_cache_text(t, text));
    // The text starts with the level, a blank and the name, then the description on its own line,
    // each line ending in CR LF. That is 7 bytes plus 10 bytes, the 17 compared.
    EXPECT_EQ(text.substr(0, 17), "0 C:\\\r\nMY LABEL\r\n");
    std::vector<TreeNode> back;
    // Parsing is told the drive letter, so a root naming another drive fails.
    ASSERT_TRUE(tree_cache_parse(text, 'C', back));
    ASSERT_EQ(back.size(), t.nodes.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].name, t.nodes[i].name);
        EXPECT_EQ(back[i].description, t.nodes[i].description);
        EXPECT_EQ(back[i].level, t.nodes[i].level);
    }
}

TEST(TreeCache, BrokenFilesAreRefusedWhole) {
    struct Case {
        const char* why;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another drive's root", "0 D:\\\r\n\r\n"},
        {"no root first", "1 A\r\n\r\n"},
        {"a second root", "0 C:\\\r\n\r\n0 C:\\\r\n\r\n"},
        {"a level jumps by two", "0 C:\\\r\n\r\n2 A\r\n\r\n"},
        {"no level", "0 C:\\\r\n\r\nA\r\n\r\n"},
        {"a negative level", "0 C:\\\r\n\r\n-1 A\r\n\r\n"},
        {"no name", "0 C:\\\r\n\r\n1 \r\n\r\n"},
        {"a path for a name", "0 C:\\\r\n\r\n1 A\\B\r\n\r\n"},
        {"a dot name", "0 C:\\\r\n\r\n1 ..\r\n\r\n"},
        {"cut after the name", "0 C:\\\r\n\r\n1 A\r\n"},
        {"cut inside the description", "0 C:\\\r\n\r\n1 A\r\ndesc"},
        {"a huge level", "0 C:\\\r\n\r\n99999999999 A\r\n\r\n"},
        {"binary junk", std::string("\x00\x01\xFF\n\n", 5)},
    };
    for (const Case& c : cases) {
        std::vector<TreeNode> nodes;
        // Each case must fail the whole parse, not yield the nodes before the bad record.
        EXPECT_FALSE(tree_cache_parse(c.text, 'C', nodes)) << c.why;
    }
    std::vector<TreeNode> nodes;
    // LF alone is accepted as a line end, and a description keeps its inner spaces.
    EXPECT_TRUE(tree_cache_parse("0 C:\\\n\n1 A\nplain line ends\n", 'C', nodes));
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].description, "plain line ends");
}

TEST(TreeCache, NamesWithLineBreaksAreNeverWritten) {
    TreeState t = tree_of({{"C:\\", "", 0}, {"two\nlines", "", 1}});
    std::string text;
    // A line break in a name would split its record, so writing the text fails instead.
    EXPECT_FALSE(tree_cache_text(t, text));
}

TEST_F(TreeWithConfig, CacheFileLivesInTheConfigurationDirectory) {
    Platform& p = drives.platform();
    // A lowercase letter still gives the uppercase suffix TRC.
    EXPECT_EQ(tree_cache_name(p, 'c'), drives.host("cfg") + "/drav.TRC");
    TreeState t = tree_of({{"C:\\", "", 0}, {"A", "x", 1}});
    ASSERT_EQ(tree_cache_write(p, t), 0);
    // The file is the header line naming C:'s host directory, then the records, every line ending
    // in CR LF.
    EXPECT_EQ(drives.read_file("cfg/drav.TRC"), c_header() + "0 C:\\\r\n\r\n1 A\r\nx\r\n");
    TreeState back;
    ASSERT_EQ(tree_cache_read(p, back, 'C'), 0);
    EXPECT_EQ(back.count(), 2);
    // A drive with no cache file gives -1.
    EXPECT_EQ(tree_cache_read(p, back, 'D'), -1);  // no file
}

TEST_F(TreeWithConfig, LoadReadsTheCacheAndScansOnlyWithoutAGoodOne) {
    drives.make_dir("c/REAL");
    AppState app(drives.platform());
    // A cache that disagrees with the disk is trusted: nothing compares them.
    drives.write_file("cfg/drav.TRC", c_header() + "0 C:\\\r\n\r\n1 CACHED\r\n\r\n");
    tree_load(app, 'C');
    EXPECT_EQ(paths_of(app.tree), (std::set<std::string>{"C:\\", "C:\\CACHED"}));
    // list.last is the index of the final node: 1 for these 2 nodes.
    EXPECT_EQ(app.tree.list.last, 1);

    // A broken cache: the drive is scanned and the cache written again.
    tree_clear(app.tree);
    // Level 5 right after the root jumps by more than one, so the cache is refused and the drive
    // scanned instead.
    drives.write_file("cfg/drav.TRC", c_header() + "0 C:\\\r\n\r\n5 BROKEN\r\n\r\n");
    tree_load(app, 'C');
    EXPECT_EQ(paths_of(app.tree), (std::set<std::string>{"C:\\", "C:\\REAL"}));
    // The scan's result replaces the broken file, header included.
    EXPECT_EQ(drives.read_file("cfg/drav.TRC"), c_header() + "0 C:\\\r\n\r\n1 REAL\r\n\r\n");
}

// The cache of a letter belongs to the directory the letter stood for: once
// the drive table gives the letter another directory, the tree is read from
// the disk. A cache that names no directory (an older file) is read anew too.
TEST_F(TreeWithConfig, CacheOfALetterMappedElsewhereIsNotTaken) {
    drives.make_dir("c/IN_C");
    drives.make_dir("d/IN_D");
    {
        AppState app(drives.platform());
        // The first load finds no cache, scans c and writes a cache whose header names c.
        tree_load(app, 'C');
        ASSERT_EQ(paths_of(app.tree), (std::set<std::string>{"C:\\", "C:\\IN_C"}));
    }
    // Drive number 2 is C:, now mapped to d, so the saved cache's header no longer matches.
    std::unique_ptr<Platform> moved = make_posix_platform({DriveMapping{2, drives.host("d"), false}});
    AppState app(*moved);
    tree_load(app, 'C');
    EXPECT_EQ(paths_of(app.tree), (std::set<std::string>{"C:\\", "C:\\IN_D"}));
    // The rescan rewrites the cache with d in the header.
    EXPECT_EQ(drives.read_file("cfg/drav.TRC"), "# " + drives.host("d") + "\r\n0 C:\\\r\n\r\n1 IN_D\r\n\r\n");

    drives.write_file("cfg/drav.TRC", "0 C:\\\r\n\r\n1 STALE\r\n\r\n");
    tree_clear(app.tree);
    tree_load(app, 'C');
    EXPECT_EQ(paths_of(app.tree), (std::set<std::string>{"C:\\", "C:\\IN_D"}));
}

TEST_F(TreeWithConfig, InvalidateDropsTheTreeAndTheCacheOfThatDriveOnly) {
    drives.make_dir("c/ONE");
    drives.make_dir("d/TWO");
    AppState app(drives.platform());
    // Loading D and then C leaves C as the current tree, with a cache file for each drive.
    tree_load(app, 'D');
    tree_load(app, 'C');
    ASSERT_TRUE(drives.exists("cfg/drav.TRC"));
    ASSERT_TRUE(drives.exists("cfg/drav.TRD"));
    // The lowercase letter names drive D; the current C tree and its cache stay.
    tree_invalidate(app, 'd');
    EXPECT_EQ(app.tree.drive(), 'C');
    EXPECT_FALSE(drives.exists("cfg/drav.TRD"));
    EXPECT_TRUE(drives.exists("cfg/drav.TRC"));

    drives.make_dir("c/NEW");
    // Invalidating a path on the current drive empties the tree and deletes C's cache, so the next
    // load rescans and finds NEW.
    tree_invalidate_path(app, "C:\\NEW");
    EXPECT_EQ(app.tree.count(), 0);
    EXPECT_FALSE(drives.exists("cfg/drav.TRC"));
    tree_load(app, 'C');
    EXPECT_EQ(paths_of(app.tree), (std::set<std::string>{"C:\\", "C:\\ONE", "C:\\NEW"}));
}

TEST_F(TreeWithConfig, ADriveThatCannotBeReadIsNeverCached) {
    AppState app(drives.platform());
    // Removing d's directory makes D: unreadable before it is first loaded.
    std::filesystem::remove_all(drives.host("d"));
    tree_load(app, 'D');
    // Only the root node remains, the tree is marked incomplete and no cache is written.
    EXPECT_EQ(app.tree.count(), 1);  // the root alone
    EXPECT_FALSE(app.tree.complete);
    EXPECT_FALSE(drives.exists("cfg/drav.TRD"));
    drives.make_dir("d/BACK");
    // With no cache left behind, the next load scans again and finds BACK.
    tree_load(app, 'D');
    EXPECT_EQ(paths_of(app.tree), (std::set<std::string>{"D:\\", "D:\\BACK"}));
}

TEST_F(TreeWithConfig, RemovableDrivesGetNoCacheFile) {
    // This is a second tree with a removable A:. DRAV keeps pointing at the fixture's cfg, which
    // lies outside it.
    TempDrives td({{'C', "c"}, {'A', "floppy", true}});
    td.make_dir("floppy/SUB");
    setenv("DRAV", drives.host("cfg").c_str(), 1);
    AppState app(td.platform());
    tree_load(app, 'A');
    // A: is scanned, giving the root plus SUB, but no drav.TRA is written for a removable drive.
    EXPECT_EQ(app.tree.count(), 2);
    EXPECT_FALSE(drives.exists("cfg/drav.TRA"));
}

}  // namespace
}  // namespace drav
