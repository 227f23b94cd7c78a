// DOS paths over real directories: drive prefixes, separators, "." and "..",
// case-insensitive lookup, host <-> DOS mapping, current directories.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "platform/dos_types.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

// Each test gets a fresh tree from this constructor. C: holds Docs with "Read Me.txt" and
// Sub/deep.TXT, plus an empty Other. D: holds data with a many-dotted name. The mixed case on disk
// lets the cases check that lookup ignores case while answers keep the host's spelling.
class PathsTest : public ::testing::Test {
protected:
    PathsTest() {
        td.write_file("c/Docs/Read Me.txt", "x");
        td.write_file("c/Docs/Sub/deep.TXT", "y");
        td.write_file("d/data/Report.long.name.doc", "z");
        td.make_dir("c/Other");
    }
    Platform& p() { return td.platform(); }
    // Lets tests check that DOS directory changes move the host process. A failing getcwd gives an
    // empty string, which simply fails the comparison.
    std::string host_cwd() {
        char buf[PATH_MAX];
        return getcwd(buf, sizeof buf) ? buf : "";
    }
    TempDrives td;
};

TEST_F(PathsTest, FullPathResolvesAgainstDrivesAndCurrentDirectories) {
    // Every relative case resolves against C:\Docs. This works because C: is the current drive
    // when the platform starts.
    ASSERT_EQ(p().change_directory("C:\\DOCS"), 0);
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"read me.txt", "C:\\Docs\\Read Me.txt"},           // relative, case folded to host case
        {"SUB\\DEEP.txt", "C:\\Docs\\Sub\\deep.TXT"},
        {"sub/deep.txt", "C:\\Docs\\Sub\\deep.TXT"},        // "/" inside a path separates too
        {"\\other", "C:\\Other"},                           // root of the current drive
        {"..", "C:\\"},
        {"..\\..\\..", "C:\\"},                             // ".." stops at the root
        {".\\Sub\\.\\..\\Sub", "C:\\Docs\\Sub"},
        {"C:", "C:\\Docs"},                                 // a drive alone: its current dir
        {"c:sub", "C:\\Docs\\Sub"},                         // relative to that drive's current dir
        {"D:DATA\\report.LONG.name.DOC", "D:\\data\\Report.long.name.doc"},
        {"d:\\", "D:\\"},
        {"C:\\docs\\New File.Txt", "C:\\Docs\\New File.Txt"},  // a new name keeps its case
        {"\\\\docs\\\\\\sub\\", "C:\\Docs\\Sub"},          // doubled separators
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(p().full_path(c.in, out), 0) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST_F(PathsTest, HostPathsGoThroughTheDriveTable) {
    std::string out;
    // A host path is mapped back through the drive table, and the lowercase "docs/sub" still comes
    // out in the host's spelling.
    ASSERT_EQ(p().full_path(td.host("c/docs/sub"), out), 0);
    EXPECT_EQ(out, "C:\\Docs\\Sub");
    ASSERT_EQ(p().full_path(td.host("d"), out), 0);
    EXPECT_EQ(out, "D:\\");
    // Neither "x" nor "y" exists, so the ".." is removed from the text of the path alone, leaving
    // data\y.
    ASSERT_EQ(p().dos_path_of_host(td.host("d/data/x/../y"), out), 0);
    EXPECT_EQ(out, "D:\\data\\y");
    EXPECT_EQ(p().dos_path_of_host(td.host("elsewhere"), out), DOS_PATH_NOT_FOUND);
    // C:'s host root is "c". The sibling "cc" shares that text prefix but is not below it, so a
    // match must end at a separator.
    EXPECT_EQ(p().dos_path_of_host(td.host("cc"), out), DOS_PATH_NOT_FOUND);  // not below "c"

    ASSERT_EQ(p().host_path("C:\\DOCS\\SUB\\DEEP.TXT", out), 0);
    EXPECT_EQ(out, td.host("c/Docs/Sub/deep.TXT"));
    ASSERT_EQ(p().host_path("D:\\", out), 0);
    EXPECT_EQ(out, td.host("d"));
    ASSERT_EQ(p().host_path("/etc/passwd", out), 0);
    EXPECT_EQ(out, "/etc/passwd");
}

TEST_F(PathsTest, NestedDriveRootsUseTheLongestPrefix) {
    // E: and F: share one root inside C:'s root, so a file there lies under three drive roots.
    TempDrives nested({{'C', "c"}, {'E', "c/Docs"}, {'F', "c/Docs"}});
    nested.write_file("c/Docs/a.txt");
    std::string out;
    ASSERT_EQ(nested.platform().dos_path_of_host(nested.host("c/Docs/a.txt"), out), 0);
    EXPECT_EQ(out, "E:\\a.txt");  // the longest root; of two equal roots, the lower letter
    ASSERT_EQ(nested.platform().dos_path_of_host(nested.host("c/x"), out), 0);
    EXPECT_EQ(out, "C:\\x");
}

TEST_F(PathsTest, MissingPathsAndDrives) {
    std::string out;
    EXPECT_EQ(p().full_path("C:\\NOPE\\A.TXT", out), DOS_PATH_NOT_FOUND);
    EXPECT_EQ(p().extended_error(), DOS_PATH_NOT_FOUND);
    EXPECT_EQ(p().full_path("C:\\DOCS\\READ ME.TXT\\X", out), DOS_PATH_NOT_FOUND);  // a file as a dir
    EXPECT_EQ(p().full_path("Q:\\", out), DOS_INVALID_DRIVE);
    EXPECT_EQ(p().full_path("1:\\", out), DOS_INVALID_DRIVE);
    EXPECT_EQ(p().change_directory("C:\\DOCS\\READ ME.TXT"), DOS_PATH_NOT_FOUND);
    EXPECT_EQ(p().change_directory("C:\\NOPE"), DOS_PATH_NOT_FOUND);
    // set_current_drive and drive_exists count from 0 (16 is Q:, 3 is D:). current_directory
    // counts from 1, with 0 for the current drive. last_drive is 3 because D: is the highest drive
    // set up.
    EXPECT_EQ(p().set_current_drive(16), DOS_INVALID_DRIVE);
    EXPECT_EQ(p().current_directory(17, out), DOS_INVALID_DRIVE);  // Q:, 1-based
    EXPECT_FALSE(p().drive_exists(16));
    EXPECT_TRUE(p().drive_exists(3));
    EXPECT_EQ(p().last_drive(), 3);
}

TEST_F(PathsTest, EachDriveKeepsItsDirectoryAndTheHostFollows) {
    std::string out;
    // The platform starts on drive 2, C:, in its root.
    EXPECT_EQ(p().current_drive(), 2);
    ASSERT_EQ(p().current_directory(0, out), 0);
    EXPECT_EQ(out, "C:\\");
    EXPECT_EQ(host_cwd(), td.host("c"));

    ASSERT_EQ(p().change_directory("docs\\sub"), 0);
    EXPECT_EQ(host_cwd(), td.host("c/Docs/Sub"));
    // A change on a drive that is not current only records that drive's directory.
    ASSERT_EQ(p().change_directory("D:\\DATA"), 0);  // another drive: the host stays
    EXPECT_EQ(host_cwd(), td.host("c/Docs/Sub"));
    ASSERT_EQ(p().current_directory(4, out), 0);
    EXPECT_EQ(out, "D:\\data");

    // Switching to D: moves the host into the directory D: remembered.
    ASSERT_EQ(p().set_current_drive(3), 0);
    EXPECT_EQ(host_cwd(), td.host("d/data"));
    ASSERT_EQ(p().current_directory(0, out), 0);
    EXPECT_EQ(out, "D:\\data");
    ASSERT_EQ(p().current_directory(3, out), 0);  // C: kept its own
    EXPECT_EQ(out, "C:\\Docs\\Sub");
    // "C:.." starts from C:'s own remembered directory even though D: is current.
    ASSERT_EQ(p().full_path("C:..", out), 0);
    EXPECT_EQ(out, "C:\\Docs");
}

TEST_F(PathsTest, StartsInTheHostWorkingDirectory) {
    // The platform is rebuilt as if started from d/data, so it takes D: and that directory.
    Platform& q = td.remake_platform("d/data");
    std::string out;
    EXPECT_EQ(q.current_drive(), 3);
    ASSERT_EQ(q.current_directory(0, out), 0);
    EXPECT_EQ(out, "D:\\data");

    // Outside every drive: the root of the first fixed drive.
    TempDrives other({{'A', "floppy", true, false}, {'D', "d"}});  // starts in the tree's root
    EXPECT_EQ(other.platform().current_drive(), 3);
    EXPECT_EQ(host_cwd(), other.host("d"));
}

TEST(DriveTable, ParsesTheVariable) {
    // Entries are "letter=root", split by ";". A lowercase letter is accepted, a trailing "/" is
    // dropped and ":removable" sets the flag. "bad" has no "=" and "Q=relative" has no absolute
    // root, so both are dropped. The second C= replaces the first one's root but keeps its place,
    // which leaves C, D, A as drives 2, 3, 0.
    auto t = parse_drive_table("C=/;d=/mnt/data/;A=/media/floppy:removable;bad;Q=relative;C=/srv", "/home/ann");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].drive, 2);
    EXPECT_EQ(t[0].root, "/srv");  // a later entry for a letter wins
    EXPECT_EQ(t[1].drive, 3);
    EXPECT_EQ(t[1].root, "/mnt/data");
    EXPECT_FALSE(t[1].removable);
    EXPECT_EQ(t[2].drive, 0);
    EXPECT_EQ(t[2].root, "/media/floppy");
    EXPECT_TRUE(t[2].removable);

    // With nothing given, C: is the home directory, with its trailing slash dropped, and drive 25
    // is "/".
    auto def = parse_drive_table("", "/home/ann/");
    ASSERT_EQ(def.size(), 2u);
    EXPECT_EQ(def[0].drive, 2);
    EXPECT_EQ(def[0].root, "/home/ann");
    EXPECT_EQ(def[1].drive, 25);
    EXPECT_EQ(def[1].root, "/");
    EXPECT_EQ(parse_drive_table("junk", "/h").size(), 2u);  // nothing usable: the default
}

}  // namespace
}  // namespace drav
