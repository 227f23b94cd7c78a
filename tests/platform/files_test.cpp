// Files and directories on real drives: open/create/read/seek, create-new
// exclusivity, times, delete, rename, make and remove directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos_types.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

// Each test gets fresh drives: c/Docs/Note.TXT holding the ten digits 0 to 9, an empty c/Docs/Sub
// and an empty d/dest. The tests name these paths in other cases, so every lookup below has to
// find them whatever their case.
class FilesTest : public ::testing::Test {
protected:
    FilesTest() {
        td.write_file("c/Docs/Note.TXT", "0123456789");
        td.make_dir("c/Docs/Sub");
        td.make_dir("d/dest");
    }
    Platform& p() { return td.platform(); }
    TempDrives td;
};

TEST_F(FilesTest, OpenReadSeekAndClose) {
    FileHandle h = no_file;
    // The lowercase path still opens c/Docs/Note.TXT, so this checks the case-blind lookup as well
    // as the read.
    ASSERT_EQ(p().open_file("c:\\docs\\note.txt", OpenMode::read, h), 0);
    char buf[16] = {};
    size_t got = 0;
    ASSERT_EQ(p().read_file(h, buf, 4, got), 0);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buf, got), "0123");
    uint64_t pos = 0;
    // Seeking -3 from the end of the 10-byte file gives 10 - 3 = 7, so the next read returns only
    // "789".
    ASSERT_EQ(p().seek_file(h, -3, SeekFrom::end, pos), 0);
    EXPECT_EQ(pos, 7u);
    ASSERT_EQ(p().read_file(h, buf, sizeof buf, got), 0);  // a short read at the end is no error
    EXPECT_EQ(std::string(buf, got), "789");
    ASSERT_EQ(p().seek_file(h, 0, SeekFrom::end, pos), 0);
    EXPECT_EQ(pos, 10u);  // the file size
    // From position 10, a move of -20 would land at -10, before the start, and is refused with
    // DOS_INVALID_FUNCTION.
    EXPECT_EQ(p().seek_file(h, -20, SeekFrom::current, pos), DOS_INVALID_FUNCTION);
    EXPECT_EQ(p().close_file(h), 0);
    // Closing the same handle a second time is reported as an invalid handle, not ignored.
    EXPECT_EQ(p().close_file(h), DOS_INVALID_HANDLE);
}

TEST_F(FilesTest, OpenFailures) {
    FileHandle h = no_file;
    struct Case {
        const char* path;
        int error;
    } cases[] = {
        {"C:\\DOCS\\MISSING.TXT", DOS_FILE_NOT_FOUND},
        {"C:\\NOWHERE\\NOTE.TXT", DOS_PATH_NOT_FOUND},
        {"C:\\DOCS\\SUB", DOS_ACCESS_DENIED},  // a directory is no file
        {"R:\\X", DOS_INVALID_DRIVE},
    };
    // Each failed open must leave h at no_file and give the same code that extended_error reports
    // afterwards.
    for (const auto& c : cases) {
        EXPECT_EQ(p().open_file(c.path, OpenMode::read, h), c.error) << c.path;
        EXPECT_EQ(h, no_file);
        EXPECT_EQ(p().extended_error(), c.error) << c.path;
    }
}

TEST_F(FilesTest, CreateTruncatesAndCreateNewNeverOpensAnExistingName) {
    FileHandle h = no_file;
    ASSERT_EQ(p().create_file("C:\\DOCS\\NOTE.TXT", 0, h), 0);  // found by case: truncated
    size_t n = 0;
    ASSERT_EQ(p().write_file(h, "ab", 2, n), 0);
    EXPECT_EQ(n, 2u);
    p().close_file(h);
    EXPECT_EQ(td.read_file("c/Docs/Note.TXT"), "ab");

    // create_new_file refuses the existing name even in another case, and the file keeps the two
    // bytes written above.
    EXPECT_EQ(p().create_new_file("C:\\DOCS\\note.txt", 0, h), DOS_FILE_EXISTS);
    EXPECT_EQ(td.read_file("c/Docs/Note.TXT"), "ab");
    // The link points at a name that does not exist, so a create that followed it would make
    // c/Docs/victim.
    ASSERT_EQ(symlink("victim", td.host("c/Docs/link").c_str()), 0);
    EXPECT_NE(p().create_new_file("C:\\DOCS\\LINK", 0, h), 0);  // never through a link
    EXPECT_FALSE(td.exists("c/Docs/victim"));

    ASSERT_EQ(p().create_new_file("C:\\DOCS\\TMP1.$$$", 0, h), 0);
    p().close_file(h);
    EXPECT_TRUE(td.exists("c/Docs/TMP1.$$$"));  // the name as given
    // The file is created read-only: it may still be opened for reading, but neither truncated by
    // create_file nor opened read-write.
    ASSERT_EQ(p().create_file("C:\\DOCS\\RO.TXT", ATTR_READ_ONLY, h), 0);
    p().close_file(h);
    uint8_t a = 0;
    ASSERT_EQ(p().get_attributes("C:\\DOCS\\RO.TXT", a), 0);
    EXPECT_EQ(a & ATTR_READ_ONLY, ATTR_READ_ONLY);
    EXPECT_EQ(p().create_file("C:\\DOCS\\RO.TXT", 0, h), DOS_ACCESS_DENIED);  // not over a read-only file
    EXPECT_EQ(p().open_file("C:\\DOCS\\RO.TXT", OpenMode::read_write, h), DOS_ACCESS_DENIED);
    ASSERT_EQ(p().open_file("C:\\DOCS\\RO.TXT", OpenMode::read, h), 0);
    p().close_file(h);
    // create_file fails on a directory name just as open does, and on a missing parent with the
    // path error.
    EXPECT_EQ(p().create_file("C:\\DOCS\\SUB", 0, h), DOS_ACCESS_DENIED);
    EXPECT_EQ(p().create_file("C:\\NOWHERE\\X", 0, h), DOS_PATH_NOT_FOUND);
}

TEST_F(FilesTest, FileTimeRoundTrips) {
    FileHandle h = no_file;
    ASSERT_EQ(p().open_file("C:\\DOCS\\NOTE.TXT", OpenMode::read_write, h), 0);
    // The packed time and date are written through the handle and read back through it; both
    // values must come back unchanged.
    uint16_t t = pack_dos_time(8, 30, 44), d = pack_dos_date(1999, 12, 31);
    ASSERT_EQ(p().set_file_time(h, t, d), 0);
    uint16_t t2 = 0, d2 = 0;
    ASSERT_EQ(p().file_time(h, t2, d2), 0);
    EXPECT_EQ(t2, t);
    EXPECT_EQ(d2, d);
    p().close_file(h);
}

TEST_F(FilesTest, DeleteFollowsDosRules) {
    EXPECT_EQ(p().delete_file("C:\\DOCS\\SUB"), DOS_ACCESS_DENIED);
    EXPECT_EQ(p().delete_file("C:\\DOCS\\NONE"), DOS_FILE_NOT_FOUND);
    // A read-only file is refused until its attribute is cleared. The final delete also checks
    // that forward slashes and lowercase are accepted.
    ASSERT_EQ(p().set_attributes("C:\\DOCS\\NOTE.TXT", ATTR_READ_ONLY), 0);
    EXPECT_EQ(p().delete_file("C:\\DOCS\\NOTE.TXT"), DOS_ACCESS_DENIED);  // read-only stays
    EXPECT_TRUE(td.exists("c/Docs/Note.TXT"));
    ASSERT_EQ(p().set_attributes("C:\\DOCS\\NOTE.TXT", 0), 0);
    EXPECT_EQ(p().delete_file("c:/docs/note.txt"), 0);
    EXPECT_FALSE(td.exists("c/Docs/Note.TXT"));
}

TEST_F(FilesTest, RenameNeverReplacesAndStaysOnOneDrive) {
    td.write_file("c/Docs/other.txt", "keep");
    // An existing target is never replaced: access is denied and other.txt keeps its contents.
    EXPECT_EQ(p().rename_file("C:\\DOCS\\NOTE.TXT", "C:\\DOCS\\OTHER.TXT"), DOS_ACCESS_DENIED);
    EXPECT_EQ(td.read_file("c/Docs/other.txt"), "keep");
    EXPECT_EQ(p().rename_file("C:\\DOCS\\NOTE.TXT", "D:\\DEST\\NOTE.TXT"), DOS_NOT_SAME_DEVICE);
    EXPECT_EQ(p().rename_file("C:\\DOCS\\NONE.TXT", "C:\\DOCS\\X.TXT"), DOS_FILE_NOT_FOUND);
    EXPECT_EQ(p().rename_file("C:\\DOCS\\NOTE.TXT", "C:\\NOWHERE\\X.TXT"), DOS_PATH_NOT_FOUND);

    ASSERT_EQ(p().rename_file("C:\\DOCS\\NOTE.TXT", "C:\\DOCS\\SUB\\Moved.txt"), 0);  // another dir
    EXPECT_EQ(td.read_file("c/Docs/Sub/Moved.txt"), "0123456789");
    // Renaming a name to itself in another case must change the case on disk, leaving only the new
    // spelling.
    ASSERT_EQ(p().rename_file("C:\\DOCS\\SUB\\MOVED.TXT", "C:\\DOCS\\SUB\\MOVED.TXT"), 0);  // case only
    EXPECT_TRUE(td.exists("c/Docs/Sub/MOVED.TXT"));
    EXPECT_FALSE(td.exists("c/Docs/Sub/Moved.txt"));

    ASSERT_EQ(p().rename_file("C:\\DOCS\\SUB", "C:\\DOCS\\Renamed"), 0);  // a directory too
    EXPECT_TRUE(td.exists("c/Docs/Renamed/MOVED.TXT"));
}

TEST_F(FilesTest, MakeAndRemoveDirectories) {
    ASSERT_EQ(p().make_directory("C:\\DOCS\\New Dir"), 0);
    EXPECT_TRUE(td.exists("c/Docs/New Dir"));
    EXPECT_EQ(p().make_directory("C:\\DOCS\\NEW DIR"), DOS_ACCESS_DENIED);  // exists, by case
    EXPECT_EQ(p().make_directory("C:\\NOPE\\X"), DOS_PATH_NOT_FOUND);

    td.write_file("c/Docs/Full/f.txt");
    // A directory that still holds a file cannot be removed. A file name given as a directory
    // counts as a path not found.
    EXPECT_EQ(p().remove_directory("C:\\DOCS\\FULL"), DOS_ACCESS_DENIED);  // not empty
    EXPECT_EQ(p().remove_directory("C:\\DOCS\\NOTE.TXT"), DOS_PATH_NOT_FOUND);
    ASSERT_EQ(p().change_directory("C:\\DOCS\\SUB"), 0);
    // The current directory cannot be removed. The next change to the root is what lets the same
    // removal succeed.
    EXPECT_EQ(p().remove_directory("C:\\DOCS\\SUB"), DOS_CURRENT_DIRECTORY);
    EXPECT_EQ(p().remove_directory("C:\\"), DOS_ACCESS_DENIED);
    ASSERT_EQ(p().change_directory("\\"), 0);
    EXPECT_EQ(p().remove_directory("C:\\DOCS\\SUB"), 0);
    EXPECT_EQ(p().remove_directory("C:\\DOCS\\new dir"), 0);
    EXPECT_FALSE(td.exists("c/Docs/New Dir"));
}

TEST_F(FilesTest, FullDiskIsReported) {
    // /dev/full accepts opens, but every write to it fails with ENOSPC, which stands in for a full
    // disk.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // A separate set of drives with only C, so that the link to /dev/full can live under c/full.
    TempDrives dev({{'C', "c"}});
    ASSERT_EQ(symlink("/dev/full", dev.host("c/full").c_str()), 0);
    FileHandle h = no_file;
    ASSERT_EQ(dev.platform().open_file("C:\\FULL", OpenMode::write, h), 0);
    size_t n = 0;
    // The failed write must report the DOS full-disk code and zero bytes written.
    EXPECT_EQ(dev.platform().write_file(h, "data", 4, n), DOS_DISK_FULL);
    EXPECT_EQ(n, 0u);
    dev.platform().close_file(h);
}

}  // namespace
}  // namespace drav
