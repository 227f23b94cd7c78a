// Reading a directory for a walk: the kind of each entry without examining
// plain files, links and special files, hidden directories, the device of a
// directory, and the failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <map>

#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

// Keys the entries by name, so the checks do not depend on the order the listing returns them in.
// If a name is duplicated, only its last entry is kept.
std::map<std::string, WalkEntry> by_name(const WalkListing& l) {
    std::map<std::string, WalkEntry> m;
    for (const WalkEntry& e : l.entries) m[e.name] = e;
    return m;
}

class WalkDirectoryTest : public ::testing::Test {
protected:
    // One entry of each kind: a file, a dot file, a directory, a dot directory, a FIFO, a link to
    // the directory itself, a link to a file and a dangling link.
    WalkDirectoryTest() {
        td.write_file("c/w/plain.zip", "PK");
        td.write_file("c/w/.profile", "x");
        td.make_dir("c/w/Sub");
        td.make_dir("c/w/.cache");
        EXPECT_EQ(mkfifo(td.host("c/w/pipe.zip").c_str(), 0600), 0);
        // loop points back at c/w itself, so a walk that followed links into directories would
        // come back here without end.
        EXPECT_EQ(symlink(td.host("c/w").c_str(), td.host("c/w/loop").c_str()), 0);
        EXPECT_EQ(symlink("plain.zip", td.host("c/w/alias.zip").c_str()), 0);
        EXPECT_EQ(symlink("nowhere", td.host("c/w/dangling").c_str()), 0);
    }
    TempDrives td;
};

TEST_F(WalkDirectoryTest, EveryEntryWithItsKind) {
    WalkListing l;
    ASSERT_EQ(td.platform().read_walk_directory("C:\\W", l), 0);
    auto m = by_name(l);
    struct stat st;
    ASSERT_EQ(stat(td.host("c/w").c_str(), &st), 0);
    // The listing's device is the st_dev of the listed directory.
    EXPECT_EQ(l.device, static_cast<uint64_t>(st.st_dev));
    EXPECT_EQ(m.count("."), 0u);
    EXPECT_EQ(m.count(".."), 0u);

    struct Case {
        const char* name;
        WalkKind kind;
        bool hidden, link;
    };
    // link only says the entry is a symbolic link. kind is that of its target: loop counts as a
    // directory and alias.zip as a file, and a dangling link is taken as a file.
    const Case cases[] = {
        {"plain.zip", WalkKind::file, false, false},
        {".profile", WalkKind::file, true, false},
        {"Sub", WalkKind::directory, false, false},
        {".cache", WalkKind::directory, true, false},
        {"pipe.zip", WalkKind::special, false, false},
        {"loop", WalkKind::directory, false, true},
        {"alias.zip", WalkKind::file, false, true},
        {"dangling", WalkKind::file, false, true},
    };
    // The count check catches any extra entry, such as '.', '..' or a duplicate, that would slip
    // past the name lookups below.
    EXPECT_EQ(l.entries.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m.count(c.name), 1u);
        const WalkEntry& e = m[c.name];
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.hidden, c.hidden);
        EXPECT_EQ(e.link, c.link);
        if (c.kind == WalkKind::directory) {
            EXPECT_EQ(e.device, l.device);
        }
    }
}

TEST_F(WalkDirectoryTest, StoredHiddenOrSystemHidesADirectory) {
    if (!test::user_xattrs_work(td.host("c/w"))) GTEST_SKIP() << "no user extended attributes here";
    td.make_dir("c/w/Sys");
    // A stored system or hidden attribute hides a directory, just as a leading dot does.
    ASSERT_EQ(td.platform().set_attributes("C:\\W\\SYS", ATTR_SYSTEM), 0);
    ASSERT_EQ(td.platform().set_attributes("C:\\W\\SUB", ATTR_HIDDEN), 0);
    WalkListing l;
    ASSERT_EQ(td.platform().read_walk_directory("C:\\W", l), 0);
    auto m = by_name(l);
    EXPECT_TRUE(m["Sys"].hidden);
    EXPECT_TRUE(m["Sub"].hidden);

    // Without extended attributes only dot names are hidden.
    FakePlatform fake(td.platform());
    // The fake wraps the same drives with extended attributes turned off. Sys then loses its
    // stored attribute, while .cache stays hidden by its dot.
    fake.set_no_extended_attributes();
    ASSERT_EQ(fake.read_walk_directory("C:\\W", l), 0);
    m = by_name(l);
    EXPECT_FALSE(m["Sys"].hidden);
    EXPECT_TRUE(m[".cache"].hidden);
}

TEST_F(WalkDirectoryTest, Failures) {
    WalkListing l;
    // Only a DOS path to a missing directory must give DOS_PATH_NOT_FOUND exactly. A host path and
    // a path naming a plain file need only fail.
    EXPECT_EQ(td.platform().read_walk_directory("C:\\NONE", l), DOS_PATH_NOT_FOUND);
    EXPECT_NE(td.platform().read_walk_directory(td.host("c/none"), l), 0);
    EXPECT_NE(td.platform().read_walk_directory("C:\\W\\PLAIN.ZIP", l), 0);
    // Root is not stopped by mode 0, so the access check runs only for other users.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(td.host("c/w/Sub").c_str(), 0), 0);
        EXPECT_EQ(td.platform().read_walk_directory("C:\\W\\SUB", l), DOS_ACCESS_DENIED);
    }
    FakePlatform fake(td.platform());
    // A not-ready fault on drive 2, the drive C:\W is read from here, is reported as
    // DOS_INVALID_DRIVE.
    fake.set_drive_fault(2, CRITICAL_NOT_READY);
    EXPECT_EQ(fake.read_walk_directory("C:\\W", l), DOS_INVALID_DRIVE);
}

}  // namespace
}  // namespace drav
