// DOS attributes on the host: permission bits, dot names and the stored
// user.DOSATTRIB bits; volume labels; the removable-media test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "platform/dos_types.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

using test::user_xattrs_work;

// Returns the raw user.DOSATTRIB bytes, up to 32. An absent attribute or a failing getxattr gives
// "", which the tests read as nothing stored.
std::string raw_dosattrib(const std::string& host) {
    char buf[32];
    ssize_t n = getxattr(host.c_str(), "user.DOSATTRIB", buf, sizeof buf);
    return n < 0 ? "" : std::string(buf, static_cast<size_t>(n));
}

// Keeps only the nine permission bits. stat's result is not checked.
mode_t mode_of(const std::string& host) {
    struct stat st;
    stat(host.c_str(), &st);
    return st.st_mode & 0777;
}

class AttributesTest : public ::testing::Test {
protected:
    AttributesTest() {
        td.write_file("c/file.txt", "x");
        td.write_file("c/.dotfile", "x");
        td.make_dir("c/dir");
        // Sets a known starting mode, so the later mode checks do not depend on the umask.
        chmod(td.host("c/file.txt").c_str(), 0664);
    }
    Platform& p() { return td.platform(); }
    uint8_t attrs(const std::string& path) {
        // Seeded with 0xEE, so a call that succeeds without writing a shows up as a mismatch.
        uint8_t a = 0xEE;
        EXPECT_EQ(p().get_attributes(path, a), 0) << path;
        return a;
    }
    // Probes whether the temp file system takes user xattrs, so the tests that need them can skip.
    bool xattrs() { return user_xattrs_work(td.host("c/file.txt")); }
    TempDrives td;
};

TEST_F(AttributesTest, HostShowsItsOwnAttributes) {
    EXPECT_EQ(attrs("C:\\FILE.TXT"), ATTR_ARCHIVE);
    // Only the leading dot makes this file hidden. Nothing is stored for it.
    EXPECT_EQ(attrs("C:\\.DOTFILE"), ATTR_HIDDEN | ATTR_ARCHIVE);
    EXPECT_EQ(attrs("C:\\DIR"), ATTR_DIRECTORY);
    chmod(td.host("c/file.txt").c_str(), 0444);
    EXPECT_EQ(attrs("C:\\FILE.TXT"), ATTR_READ_ONLY | ATTR_ARCHIVE);
    uint8_t a = 0;
    EXPECT_EQ(p().get_attributes("C:\\NONE", a), DOS_FILE_NOT_FOUND);
}

TEST_F(AttributesTest, ReadOnlyIsThePermissionBits) {
    ASSERT_EQ(p().set_attributes("C:\\FILE.TXT", ATTR_READ_ONLY | ATTR_ARCHIVE), 0);
    // 0664 loses every write bit and becomes 0444.
    EXPECT_EQ(mode_of(td.host("c/file.txt")), 0444u);  // every write bit goes
    ASSERT_EQ(p().set_attributes("C:\\FILE.TXT", ATTR_ARCHIVE), 0);
    // Only the owner write bit returns, so 0444 becomes 0644, not the 0664 the file started with.
    EXPECT_EQ(mode_of(td.host("c/file.txt")), 0644u);  // the owner gets write back
    // Read-only and archive both show through the host, so no xattr is written.
    EXPECT_EQ(raw_dosattrib(td.host("c/file.txt")), "");  // nothing to store: the host shows it
}

TEST_F(AttributesTest, DirectoryAndLabelBitsAreRefused) {
    EXPECT_EQ(p().set_attributes("C:\\DIR", ATTR_DIRECTORY), DOS_ACCESS_DENIED);
    EXPECT_EQ(p().set_attributes("C:\\FILE.TXT", ATTR_VOLUME_LABEL), DOS_ACCESS_DENIED);
    EXPECT_EQ(p().set_attributes("C:\\NONE", 0), DOS_FILE_NOT_FOUND);
}

TEST_F(AttributesTest, StoredBitsRoundTripInSambaForm) {
    if (!xattrs()) GTEST_SKIP() << "no user xattrs on the temp fs";
    ASSERT_EQ(p().set_attributes("C:\\FILE.TXT", ATTR_HIDDEN | ATTR_SYSTEM), 0);
    // Hidden (2) plus system (4) is stored as the hex text "0x6".
    EXPECT_EQ(raw_dosattrib(td.host("c/file.txt")), "0x6");
    EXPECT_EQ(attrs("C:\\FILE.TXT"), ATTR_HIDDEN | ATTR_SYSTEM);

    // Read-only set, archive cleared: hidden and system stay as they were.
    uint8_t a = attrs("C:\\FILE.TXT");
    // a is hidden|system. Adding read-only and dropping archive must keep the stored bits.
    ASSERT_EQ(p().set_attributes("C:\\FILE.TXT", static_cast<uint8_t>((a | ATTR_READ_ONLY) & ~ATTR_ARCHIVE)), 0);
    EXPECT_EQ(attrs("C:\\FILE.TXT"), ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_SYSTEM);
    // And back, from a read-only file.
    ASSERT_EQ(p().set_attributes("C:\\FILE.TXT", ATTR_ARCHIVE), 0);
    // Archive alone clears the stored bits and restores write permission.
    EXPECT_EQ(attrs("C:\\FILE.TXT"), ATTR_ARCHIVE);

    ASSERT_EQ(p().set_attributes("C:\\DIR", ATTR_HIDDEN), 0);  // directories take stored bits too
    EXPECT_EQ(attrs("C:\\DIR"), ATTR_DIRECTORY | ATTR_HIDDEN);
    // Clearing every bit cannot unhide a dot name, because the hidden bit comes from the name.
    ASSERT_EQ(p().set_attributes("C:\\.DOTFILE", 0), 0);  // a dot name stays hidden
    EXPECT_EQ(attrs("C:\\.DOTFILE"), ATTR_HIDDEN);
}

TEST_F(AttributesTest, WithoutExtendedAttributesOnlyWhatTheHostShowsCanBeSet) {
    // Stores system before the fake hides xattrs, so the read below must ignore it.
    if (xattrs()) setxattr(td.host("c/file.txt").c_str(), "user.DOSATTRIB", "0x4", 3, 0);
    FakePlatform fake(p());
    fake.set_no_extended_attributes();
    uint8_t a = 0;
    ASSERT_EQ(fake.get_attributes("C:\\FILE.TXT", a), 0);
    EXPECT_EQ(a, ATTR_ARCHIVE);  // stored bits read as absent
    // Hidden can only be kept in an xattr, so the call is refused and the extended error is set as
    // well.
    EXPECT_EQ(fake.set_attributes("C:\\FILE.TXT", ATTR_HIDDEN | ATTR_ARCHIVE), DOS_ACCESS_DENIED);
    EXPECT_EQ(fake.extended_error(), DOS_ACCESS_DENIED);
    // Read-only still works, because it goes through the permission bits.
    EXPECT_EQ(fake.set_attributes("C:\\FILE.TXT", ATTR_ARCHIVE | ATTR_READ_ONLY), 0);
    EXPECT_EQ(mode_of(td.host("c/file.txt")) & 0222, 0u);
    EXPECT_EQ(fake.set_volume_label(2, "LABEL"), DOS_ACCESS_DENIED);

    // Searches: stored bits are gone, so a file stored as hidden shows up,
    // while a dot name is still hidden.
    if (xattrs()) setxattr(td.host("c/file.txt").c_str(), "user.DOSATTRIB", "0x2", 3, 0);
    DosFindRecord rec;
    std::vector<std::string> seen;
    for (int rc = fake.find_first("C:\\*.*", 0, rec); rc == 0; rc = fake.find_next(rec)) {
        seen.push_back(rec.name);
        EXPECT_EQ(rec.attribute, ATTR_ARCHIVE | ATTR_READ_ONLY) << rec.name;
    }
    EXPECT_EQ(seen, std::vector<std::string>{"file.txt"});
    std::string label;
    EXPECT_EQ(fake.volume_label(2, label), DOS_FILE_NOT_FOUND);
}

TEST_F(AttributesTest, VolumeLabels) {
    std::string label;
    // Drive 2 has no label yet. Drive 16 is not a valid drive.
    EXPECT_EQ(p().volume_label(2, label), DOS_FILE_NOT_FOUND);
    EXPECT_EQ(p().volume_label(16, label), DOS_INVALID_DRIVE);
    if (!xattrs()) GTEST_SKIP() << "no user xattrs on the temp fs";
    ASSERT_EQ(p().set_volume_label(3, "DATA DISK 1"), 0);
    ASSERT_EQ(p().volume_label(3, label), 0);
    EXPECT_EQ(label, "DATA DISK 1");
    EXPECT_EQ(p().volume_label(2, label), DOS_FILE_NOT_FOUND);  // per drive
    // An empty label removes the stored one.
    ASSERT_EQ(p().set_volume_label(3, ""), 0);
    EXPECT_EQ(p().volume_label(3, label), DOS_FILE_NOT_FOUND);
    EXPECT_EQ(p().set_volume_label(3, ""), 0);  // removing no label is fine
}

TEST(Drives, RemovableDrivesAndSpace) {
    TempDrives td({{'C', "c"}, {'A', "floppy", true, false}, {'B', "disk", true}});
    Platform& p = td.platform();
    EXPECT_EQ(p.is_drive_fixed(3), 1);   // C:, 1-based
    EXPECT_EQ(p.is_drive_fixed(1), 0);   // A:
    // Number 0 means the current drive, and the others are 1-based, so 3 is C:.
    EXPECT_EQ(p.is_drive_fixed(0), 1);   // the current drive (C:)
    EXPECT_EQ(p.is_drive_fixed(5), -1);  // E: is not mapped

    DiskSpace s;
    ASSERT_EQ(p.disk_space(0, s), 0);
    EXPECT_GT(s.total_bytes, 0u);
    EXPECT_LE(s.free_bytes, s.total_bytes);
    EXPECT_GT(s.bytes_per_cluster, 0u);
    EXPECT_EQ(p.disk_space(5, s), DOS_INVALID_DRIVE);

    // A: has no directory: the door is open.
    std::string out;
    // Clears the code, so the next check sees only what the failed call sets.
    p.set_critical_error_code(0);
    // A missing directory on a removable drive reads as not ready: invalid drive, extended error
    // DOS_FAIL_ON_INT24, critical code CRITICAL_NOT_READY.
    EXPECT_EQ(p.current_directory(1, out), DOS_INVALID_DRIVE);
    EXPECT_EQ(p.extended_error(), DOS_FAIL_ON_INT24);
    EXPECT_EQ(p.critical_error_code(), CRITICAL_NOT_READY);
    DosFindRecord rec;
    EXPECT_EQ(p.find_first("A:\\*.*", 0xFF, rec), DOS_INVALID_DRIVE);
    EXPECT_EQ(p.change_directory("A:\\"), DOS_INVALID_DRIVE);
    EXPECT_EQ(p.extended_error(), DOS_FAIL_ON_INT24);

    // A plain invalid drive is no critical error.
    EXPECT_EQ(p.current_directory(17, out), DOS_INVALID_DRIVE);
    EXPECT_EQ(p.extended_error(), DOS_INVALID_DRIVE);

    // The disk goes in.
    td.make_dir("floppy");
    ASSERT_EQ(p.current_directory(1, out), 0);
    EXPECT_EQ(out, "A:\\");
    ASSERT_EQ(p.current_directory(2, out), 0);  // B: exists
}

TEST(Drives, TableFromTheEnvironment) {
    TempDrives td({{'C', "c"}, {'M', "m"}});
    const char* old = getenv("DRAV_DRIVES");
    std::string saved = old ? old : "";
    std::string table = "M=" + td.host("m") + ";A=" + td.host("none") + ":removable";
    // The table is read when the platform is made, so the environment is put back right after
    // make_posix_platform and before any assertion.
    setenv("DRAV_DRIVES", table.c_str(), 1);
    auto p = make_posix_platform();
    if (old) setenv("DRAV_DRIVES", saved.c_str(), 1);
    else unsetenv("DRAV_DRIVES");
    // 12 is M:, 0 is the current drive, and 2 (B:) is not in the table.
    EXPECT_TRUE(p->drive_exists(12));
    EXPECT_TRUE(p->drive_exists(0));
    EXPECT_FALSE(p->drive_exists(2));
    EXPECT_EQ(p->current_drive(), 12);  // the host cwd (C:'s dir) is on no drive: the first fixed one
    EXPECT_EQ(p->is_drive_fixed(1), 0);
}

TEST(Drives, FakeFaultsFailLikeACriticalError) {
    TempDrives td({{'C', "c"}, {'A', "floppy"}});
    FakePlatform fake(td.platform());
    // The fake's setters count from 0, so 0 here is A:, which current_directory(1) then reaches.
    fake.set_drive_fault(0, CRITICAL_GENERAL_FAILURE);
    fake.set_drive_removable(0, true);
    std::string out;
    EXPECT_EQ(fake.current_directory(1, out), DOS_INVALID_DRIVE);
    EXPECT_EQ(fake.extended_error(), DOS_FAIL_ON_INT24);
    EXPECT_EQ(fake.critical_error_code(), CRITICAL_GENERAL_FAILURE);
    EXPECT_EQ(fake.is_drive_fixed(1), 0);
    FileHandle h = no_file;
    EXPECT_EQ(fake.open_file(td.host("floppy/x"), OpenMode::read, h), DOS_INVALID_DRIVE);  // by host path too
    EXPECT_EQ(fake.current_directory(3, out), 0);  // C: is fine

    // Not ready for two more calls, then the door is closed.
    fake.set_drive_fault(0, CRITICAL_NOT_READY, 2);
    DosFindRecord rec;
    EXPECT_EQ(fake.find_first("A:\\*.*", 0xFF, rec), DOS_INVALID_DRIVE);
    EXPECT_EQ(fake.critical_error_code(), CRITICAL_NOT_READY);
    EXPECT_EQ(fake.current_directory(1, out), DOS_INVALID_DRIVE);
    EXPECT_EQ(fake.current_directory(1, out), 0);
    EXPECT_EQ(out, "A:\\");
    // A real failure afterwards reports its own extended error.
    EXPECT_EQ(fake.open_file("A:\\NONE", OpenMode::read, h), DOS_FILE_NOT_FOUND);
    EXPECT_EQ(fake.extended_error(), DOS_FILE_NOT_FOUND);

    DiskSpace forced{123, 456, 512}, s;
    // Setter drive 2 is C:, which disk_space reaches as 3.
    fake.set_disk_space(2, forced);
    ASSERT_EQ(fake.disk_space(3, s), 0);
    EXPECT_EQ(s.free_bytes, 123u);
}

TEST(FakeProcess, FixedEnvironmentClockAndCountry) {
    TempDrives td({{'C', "c"}});
    FakePlatform fake(td.platform());
    fake.set_environment({"PATH=/bin", ".TXT=less", "EMPTY="});
    EXPECT_EQ(fake.environment().size(), 3u);
    EXPECT_EQ(fake.get_env(".TXT"), "less");
    // Names must match exactly: "PAT" does not find PATH. An empty value reads the same as a
    // missing one.
    EXPECT_EQ(fake.get_env("PAT"), "");
    EXPECT_EQ(fake.get_env("EMPTY"), "");

    DosDateTime t;
    t.year = 2024;
    t.hour = 23;
    fake.set_now(t);
    EXPECT_EQ(fake.now().year, 2024);
    // Ticks start at 0, and advancing by 0 keeps them there.
    fake.advance_ticks(0);
    EXPECT_EQ(fake.ticks_ms(), 0u);
    fake.advance_ticks(1500);
    EXPECT_EQ(fake.ticks_ms(), 1500u);

    CountryInfo c;
    c.date_format = 2;
    fake.set_country(c);
    CountryInfo got;
    ASSERT_TRUE(fake.country_info(got));
    EXPECT_EQ(got.date_format, 2);
    // With no country set, country_info returns false.
    fake.set_country(std::nullopt);
    EXPECT_FALSE(fake.country_info(got));
}

}  // namespace
}  // namespace drav
