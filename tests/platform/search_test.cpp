// Find-first / find-next: attribute masks, "." and "..", dot files, stored
// attributes, the volume label, wildcards, links, sizes and dates.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fcntl.h>

#include <ctime>
#include <map>
#include <set>

#include "platform/dos_types.h"
#include "platform/posix/dos_names.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

using test::user_xattrs_work;

// Every entry a search delivers, in order.
std::vector<DosFindRecord> find_all(Platform& p, const std::string& pattern, uint8_t mask, int* first_rc = nullptr) {
    // Collects records until find_next returns non-zero. find_first's own code goes out through
    // first_rc, so callers can tell an empty result from a search that found entries.
    std::vector<DosFindRecord> out;
    DosFindRecord rec;
    int rc = p.find_first(pattern, mask, rec);
    if (first_rc) *first_rc = rc;
    while (rc == 0) {
        out.push_back(rec);
        rc = p.find_next(rec);
    }
    return out;
}

// A set drops order and duplicates, so tests that check order look at the vector instead.
std::set<std::string> names(const std::vector<DosFindRecord>& recs) {
    std::set<std::string> s;
    for (const auto& r : recs) s.insert(r.name);
    return s;
}

// A later record with the same name overwrites an earlier one. Indexing a missing name in a test
// yields a default record.
std::map<std::string, DosFindRecord> by_name(const std::vector<DosFindRecord>& recs) {
    std::map<std::string, DosFindRecord> m;
    for (const auto& r : recs) m[r.name] = r;
    return m;
}

// C:\dir holds a file, a dot file, a subdirectory and a dot directory; top.txt sits at the root.
// The expectations treat dot names as hidden.
class SearchTest : public ::testing::Test {
protected:
    SearchTest() {
        td.write_file("c/dir/plain.txt", "12345");
        td.write_file("c/dir/.profile", "x");
        td.make_dir("c/dir/Sub");
        td.make_dir("c/dir/.cache");
        td.write_file("c/top.txt");
    }
    Platform& p() { return td.platform(); }
    TempDrives td;
};

// With mask 0 only plain files come back: dot names are left out as hidden, and "Sub", "." and
// ".." as directories. Each hidden or directory bit in the mask lets that kind in.
TEST_F(SearchTest, MaskDecidesWhichEntriesComeBack) {
    struct Case {
        uint8_t mask;
        std::set<std::string> want;
    } cases[] = {
        {0x00, {"plain.txt"}},
        {ATTR_READ_ONLY | ATTR_ARCHIVE, {"plain.txt"}},  // these bits never exclude
        {ATTR_HIDDEN, {"plain.txt", ".profile"}},
        {ATTR_DIRECTORY, {".", "..", "plain.txt", "Sub"}},
        {ATTR_DIRECTORY | ATTR_HIDDEN, {".", "..", "plain.txt", "Sub", ".profile", ".cache"}},
        {0xFF, {".", "..", "plain.txt", "Sub", ".profile", ".cache"}},  // no label below the root
    };
    for (const auto& c : cases) {
        int rc = -1;
        auto recs = find_all(p(), "C:\\DIR\\*.*", c.mask, &rc);
        EXPECT_EQ(rc, 0) << int(c.mask);
        EXPECT_EQ(names(recs), c.want) << "mask " << int(c.mask);
    }
}

TEST_F(SearchTest, DotEntriesComeFirstAndOnlyInSubdirectories) {
    auto recs = find_all(p(), "C:\\DIR\\*.*", ATTR_DIRECTORY);
    ASSERT_GE(recs.size(), 2u);
    EXPECT_EQ(recs[0].name, ".");
    EXPECT_EQ(recs[1].name, "..");
    EXPECT_EQ(recs[0].attribute & ATTR_DIRECTORY, ATTR_DIRECTORY);
    EXPECT_EQ(recs[1].size, 0u);

    // The root lists no "." or "..", even with every bit set.
    auto root = names(find_all(p(), "C:\\*.*", 0xFF));
    EXPECT_EQ(root, (std::set<std::string>{"dir", "top.txt"}));
    // "*" alone also matches every name; an explicit ".." pattern too.
    EXPECT_EQ(names(find_all(p(), "C:\\DIR\\*", ATTR_DIRECTORY)).count(".."), 1u);
}

TEST_F(SearchTest, DeliversAttributesSizesAndDates) {
    // Mode 0444 removes write permission, which shows as read-only; plain files also carry the
    // archive bit.
    chmod(td.host("c/dir/plain.txt").c_str(), 0444);
    struct tm tm {};
    // tm_year counts from 1900 and tm_mon from 0, so 5 is June. tm_isdst -1 lets mktime decide
    // daylight time.
    tm.tm_year = 2021 - 1900;
    tm.tm_mon = 5;
    tm.tm_mday = 17;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 31;
    tm.tm_isdst = -1;
    // UTIME_OMIT leaves the access time alone; the second entry sets the modification time.
    struct timespec times[2] = {{0, UTIME_OMIT}, {mktime(&tm), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, td.host("c/dir/plain.txt").c_str(), times, 0), 0);
    times[1].tv_sec = 86400 * 365;  // 1971: clamped to the first DOS day
    ASSERT_EQ(utimensat(AT_FDCWD, td.host("c/dir/Sub").c_str(), times, 0), 0);

    auto m = by_name(find_all(p(), "C:\\DIR\\*.*", 0xFF));
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m["plain.txt"].attribute, ATTR_READ_ONLY | ATTR_ARCHIVE);
    EXPECT_EQ(m["plain.txt"].size, 5u);
    EXPECT_EQ(m["plain.txt"].date, pack_dos_date(2021, 6, 17));
    // DOS stores seconds in steps of two, so 31 comes back as 30.
    EXPECT_EQ(m["plain.txt"].time, pack_dos_time(13, 45, 30));
    EXPECT_EQ(m["Sub"].attribute, ATTR_DIRECTORY);
    EXPECT_EQ(m["Sub"].size, 0u);
    EXPECT_EQ(m["Sub"].date, pack_dos_date(1980, 1, 1));
    EXPECT_EQ(m[".profile"].attribute, ATTR_HIDDEN | ATTR_ARCHIVE);
    EXPECT_EQ(m[".cache"].attribute, ATTR_HIDDEN | ATTR_DIRECTORY);
    EXPECT_FALSE(m["plain.txt"].executable);
    EXPECT_FALSE(m["Sub"].executable);  // directories are never "programs"
}

TEST_F(SearchTest, ExecutableFilesAreMarked) {
    td.write_file("c/dir/run.sh", "#!/bin/sh\n");
    chmod(td.host("c/dir/run.sh").c_str(), 0755);
    auto m = by_name(find_all(p(), "C:\\DIR\\*.*", 0));
    EXPECT_TRUE(m["run.sh"].executable);
    EXPECT_FALSE(m["plain.txt"].executable);
}

// Large directories are examined from both ends at once: every entry must
// still come exactly once, with its own facts, also when the search is given
// up half way.
TEST_F(SearchTest, LargeDirectoriesDeliverEveryEntryOnce) {
    // Every tenth name (i = 0, 10, 20, ...) has no extension. Sizes run 0 to 96 from i % 97, so
    // each record can be checked against the number in its name.
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        td.write_file("c/big/f" + std::to_string(i) + (i % 10 == 0 ? "" : ".dat"), std::string(i % 97, 'x'));
    // mask 0 must leave this dot file out, which keeps the count at exactly 5000.
    td.write_file("c/big/.hidden");
    auto recs = find_all(p(), "C:\\BIG\\*.*", 0);
    ASSERT_EQ(recs.size(), static_cast<size_t>(count));
    std::set<std::string> seen;
    for (const auto& r : recs) {
        ASSERT_TRUE(seen.insert(r.name).second) << r.name;
        // stoi stops at the dot, so "f123.dat" gives 123.
        int i = std::stoi(r.name.substr(1));
        EXPECT_EQ(r.size, static_cast<uint64_t>(i % 97)) << r.name;
        EXPECT_EQ(r.attribute, ATTR_ARCHIVE) << r.name;
    }
    // "*." matches only names without a dot: the 500 written without ".dat".
    EXPECT_EQ(find_all(p(), "C:\\BIG\\*.", 0).size(), static_cast<size_t>(count / 10));

    DosFindRecord rec;
    ASSERT_EQ(p().find_first("C:\\BIG\\*.*", 0, rec), 0);
    // 601 entries are taken in all before the search is left unfinished.
    for (int i = 0; i < 600; ++i) ASSERT_EQ(p().find_next(rec), 0);
    rec = DosFindRecord{};  // given up: the search ends with the record
}

TEST_F(SearchTest, WildcardsAreMatchedIgnoringCase) {
    td.write_file("c/w/Alpha.TXT");
    td.write_file("c/w/beta.txt");
    td.write_file("c/w/README");
    td.write_file("c/w/archive.tar.gz");
    td.write_file("c/w/ab");
    struct Case {
        const char* pattern;
        std::set<std::string> want;
    } cases[] = {
        {"*.txt", {"Alpha.TXT", "beta.txt"}},
        {"*.*", {"Alpha.TXT", "beta.txt", "README", "archive.tar.gz", "ab"}},
        {"?????.*", {"Alpha.TXT", "beta.txt", "ab"}},  // "?" also matches nothing at a part's end
        {"a*", {"Alpha.TXT", "archive.tar.gz", "ab"}},
        {"*.GZ", {"archive.tar.gz"}},
        {"readme", {"README"}},
        {"README.*", {"README"}},
    };
    for (const auto& c : cases) {
        auto got = names(find_all(p(), std::string("C:\\w\\") + c.pattern, 0));
        EXPECT_EQ(got, c.want) << c.pattern;
    }
}

TEST(SearchMatch, DosWildcardRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},     {"*.*", ".", true},           {"*.*", "..", true},
        {"*", "a.b.c", true},        {"*.TXT", "x.txt", true},     {"*.TXT", "x.txt.bak", false},
        {"?.C", "A.C", true},        {"?.C", "AB.C", false},       {"AB??.C", "AB.C", true},
        {"A?C", "ABC", true},        {"A?C", "AC", false},         {"FOO.*", "FOO", true},
        {"F*.?", "FOO.C", true},     {"F*.?", "FOO.CC", false},    {"*.", "NODOT", true},      {"*.", "a.b", false},
        {"", "x", false},            {"x*y*z", "xaaybbz", true},   {"x*y*z", "xaaybb", false},
        {"ÄB", "äb", false},         {"ÄB", "ÄB", true},  // only ASCII folds
        // Names with more dots: the same rule as the shell's matcher.
        {"README.*", "README.a.b", true}, {"README.A*", "README.a.b", true}, {"A.*", "A.B.C", true},
        {"*.ZIP", "my.data.zip", true},  {"*.B", "a.b.c", false},             {"*.*.*", "a.b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search_match(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

// Many stars against a long name that almost matches: each star tries every
// place, and without remembering what failed the tries multiply until the
// search never ends.
TEST(SearchMatch, ManyStarsAgainstALongNameEnd) {
    // A name of 120 a's against nine-part patterns: matching must finish and give the right answer
    // whether the last part fails or matches.
    std::string name(120, 'a');
    EXPECT_FALSE(search_match("*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(search_match("*a*a*a*a*a*a*a*a*a", name));
    EXPECT_FALSE(search_match("?*?*?*?*?*?*?*?*.b", name + ".c"));
}

TEST_F(SearchTest, LinksAreFollowedAndDanglingOnesAreSystemEntries) {
    // The link targets are relative, so they resolve inside c/dir.
    ASSERT_EQ(symlink("plain.txt", td.host("c/dir/to-file").c_str()), 0);
    ASSERT_EQ(symlink("Sub", td.host("c/dir/to-dir").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", td.host("c/dir/dangling").c_str()), 0);
    // ATTR_SYSTEM is needed for the dangling link to come back at all, and ATTR_DIRECTORY for
    // to-dir.
    auto m = by_name(find_all(p(), "C:\\DIR\\*.*", ATTR_DIRECTORY | ATTR_SYSTEM));
    ASSERT_EQ(m.count("to-file") + m.count("to-dir") + m.count("dangling"), 3u);
    // to-file reports the size and attributes of plain.txt, which it points to.
    EXPECT_EQ(m["to-file"].size, 5u);
    EXPECT_EQ(m["to-file"].attribute, ATTR_ARCHIVE);
    EXPECT_EQ(m["to-dir"].attribute, ATTR_DIRECTORY);
    EXPECT_EQ(m["dangling"].size, 0u);
    EXPECT_EQ(m["dangling"].attribute, ATTR_SYSTEM);  // a special file: it stands out
    // Each says it is a link, so tree walks can leave what it points to alone.
    for (const char* link : {"to-file", "to-dir", "dangling"}) EXPECT_TRUE(m[link].symbolic_link) << link;
    EXPECT_FALSE(m["plain.txt"].symbolic_link);
    EXPECT_FALSE(m["Sub"].symbolic_link);
}

TEST_F(SearchTest, ErrorsAndTheEndOfASearch) {
    DosFindRecord rec;
    // A missing directory, a directory with no match and an unknown drive each give their own
    // code.
    EXPECT_EQ(p().find_first("C:\\NOPE\\*.*", 0xFF, rec), DOS_PATH_NOT_FOUND);
    EXPECT_EQ(p().find_first("C:\\DIR\\*.zzz", 0xFF, rec), DOS_FILE_NOT_FOUND);
    EXPECT_EQ(p().find_first("Q:\\*.*", 0xFF, rec), DOS_INVALID_DRIVE);
    // Lookup ignores case, and the name comes back as spelled on disk.
    ASSERT_EQ(p().find_first("C:\\top.TXT", 0, rec), 0);  // a plain name finds that entry
    EXPECT_EQ(rec.name, "top.txt");
    EXPECT_EQ(p().find_next(rec), DOS_NO_MORE_FILES);
    EXPECT_EQ(p().find_next(rec), DOS_NO_MORE_FILES);  // and stays ended
    // The current directory when the pattern has no directory part.
    ASSERT_EQ(p().change_directory("C:\\DIR"), 0);
    // A bare pattern and one with only a drive letter both search C:'s current directory.
    EXPECT_EQ(names(find_all(p(), "*.TXT", 0)), std::set<std::string>{"plain.txt"});
    EXPECT_EQ(names(find_all(p(), "C:*.TXT", 0)), std::set<std::string>{"plain.txt"});
    // A host path works as a pattern too.
    EXPECT_EQ(names(find_all(p(), td.host("c/dir") + "/*.txt", 0)), std::set<std::string>{"plain.txt"});
}

TEST_F(SearchTest, StoredAttributesHideAndMarkSystemFiles) {
    // Stored attributes live in a user extended attribute, so the test skips where the temp file
    // system refuses them.
    if (!user_xattrs_work(td.host("c/top.txt"))) GTEST_SKIP() << "no user xattrs on the temp fs";
    td.write_file("c/dir/sys.dat");
    td.write_file("c/dir/hid.dat");
    td.write_file("c/dir/clean.dat");
    ASSERT_EQ(setxattr(td.host("c/dir/sys.dat").c_str(), "user.DOSATTRIB", "0x24", 4, 0), 0);
    ASSERT_EQ(setxattr(td.host("c/dir/hid.dat").c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);
    ASSERT_EQ(setxattr(td.host("c/dir/clean.dat").c_str(), "user.DOSATTRIB", "0x0", 3, 0), 0);

    // mask 0 leaves out both the system file and the hidden file. ATTR_SYSTEM lets sys.dat in, but
    // hid.dat still needs ATTR_HIDDEN.
    EXPECT_EQ(names(find_all(p(), "C:\\DIR\\*.DAT", 0)), std::set<std::string>{"clean.dat"});
    EXPECT_EQ(names(find_all(p(), "C:\\DIR\\*.DAT", ATTR_SYSTEM)), (std::set<std::string>{"clean.dat", "sys.dat"}));
    auto m = by_name(find_all(p(), "C:\\DIR\\*.DAT", ATTR_SYSTEM | ATTR_HIDDEN));
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m["sys.dat"].attribute, ATTR_SYSTEM | ATTR_ARCHIVE);
    EXPECT_EQ(m["hid.dat"].attribute, ATTR_HIDDEN);
    EXPECT_EQ(m["clean.dat"].attribute, 0);  // stored bits replace the default archive
}

TEST_F(SearchTest, StoredAttributesCountInLargeDirectories) {
    if (!user_xattrs_work(td.host("c/top.txt"))) GTEST_SKIP() << "no user xattrs on the temp fs";
    // Every tenth of 3000 files gets sys.dat's stored value. So mask 0 must drop exactly those
    // 300, and ATTR_SYSTEM must bring all 3000 back.
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
        std::string rel = "c/big/f" + std::to_string(i);
        td.write_file(rel);
        if (i % 10 == 0) setxattr(td.host(rel).c_str(), "user.DOSATTRIB", "0x24", 4, 0);
    }
    EXPECT_EQ(find_all(p(), "C:\\BIG\\*.*", 0).size(), static_cast<size_t>(count - count / 10));
    EXPECT_EQ(find_all(p(), "C:\\BIG\\*.*", ATTR_SYSTEM).size(), static_cast<size_t>(count));

    // One system file among thousands of plain ones, in a directory that
    // carries stored attributes itself (as directories on a Samba share do).
    for (int i = 0; i < count; ++i)
        if (i % 10 == 0) removexattr(td.host("c/big/f" + std::to_string(i)).c_str(), "user.DOSATTRIB");
    setxattr(td.host("c/big").c_str(), "user.DOSATTRIB", "0x10", 4, 0);
    setxattr(td.host("c/big/f1234").c_str(), "user.DOSATTRIB", "0x4", 3, 0);
    // f1234 must still be left out even though the directory itself now carries a stored value.
    EXPECT_EQ(names(find_all(p(), "C:\\BIG\\*.*", 0)).count("f1234"), 0u);
}

TEST_F(SearchTest, AttributesSetThroughThePlatformCountInLargeDirectories) {
    if (!user_xattrs_work(td.host("c/top.txt"))) GTEST_SKIP() << "no user xattrs on the temp fs";
    const int count = 3000;
    for (int i = 0; i < count; ++i) td.write_file("c/big/f" + std::to_string(i));
    // One file deep in a directory where nothing else stores attributes.
    ASSERT_EQ(p().set_attributes("C:\\BIG\\F2345", ATTR_HIDDEN | ATTR_ARCHIVE), 0);
    EXPECT_EQ(names(find_all(p(), "C:\\BIG\\*.*", 0)).count("f2345"), 0u);
    EXPECT_EQ(names(find_all(p(), "C:\\BIG\\*.*", ATTR_HIDDEN)).count("f2345"), 1u);
    // The directory itself shows as it did.
    uint8_t a = 0;
    // Setting one file's attributes must leave the directory's own attribute at plain
    // ATTR_DIRECTORY.
    ASSERT_EQ(p().get_attributes("C:\\BIG", a), 0);
    EXPECT_EQ(a, ATTR_DIRECTORY);
}

TEST_F(SearchTest, VolumeLabelAtTheRoot) {
    if (!user_xattrs_work(td.host("c"))) GTEST_SKIP() << "no user xattrs on the temp fs";
    // Drive 2 is C:, as with current_drive. The label is eleven characters long with no dot.
    ASSERT_EQ(p().set_volume_label(2, "MYDISKLABEL"), 0);

    auto only = find_all(p(), "C:\\*.*", ATTR_VOLUME_LABEL);
    ASSERT_EQ(only.size(), 1u);
    // The eleven characters split 8 and 3: "MYDISKLA" + "." + "BEL".
    EXPECT_EQ(only[0].name, "MYDISKLA.BEL");  // the 8.3 form DOS lists
    EXPECT_EQ(only[0].attribute, ATTR_VOLUME_LABEL);

    auto all = find_all(p(), "C:\\*.*", 0xFF);
    ASSERT_FALSE(all.empty());
    // With every bit set, the label comes before all files.
    EXPECT_EQ(all[0].attribute, ATTR_VOLUME_LABEL);
    EXPECT_EQ(names(all), (std::set<std::string>{"MYDISKLA.BEL", "dir", "top.txt"}));

    // A mask without the label bit never returns the label.
    EXPECT_EQ(names(find_all(p(), "C:\\*.*", ATTR_DIRECTORY)).count("MYDISKLA.BEL"), 0u);
    EXPECT_EQ(names(find_all(p(), "C:\\DIR\\*.*", ATTR_VOLUME_LABEL)).size(), 0u);  // not below the root

    // An empty label removes it, after which a label-only search finds nothing.
    ASSERT_EQ(p().set_volume_label(2, ""), 0);
    int rc = 0;
    find_all(p(), "C:\\*.*", ATTR_VOLUME_LABEL, &rc);
    EXPECT_EQ(rc, DOS_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace drav
