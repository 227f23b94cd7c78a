#include <gtest/gtest.h>

#include "listing/descriptions.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

class Descriptions : public ::testing::Test {
protected:
    TempDrives td;
    Platform& p = td.platform();
    std::string file() { return td.read_file("c/descript.ion"); }
};

TEST_F(Descriptions, DescribingCreatesReplacesAndRemoves) {
    td.write_file("c/README.TXT", "x");
    td.write_file("c/OTHER.DOC", "x");
    EXPECT_EQ(get_description(p, "README.TXT"), "");

    ASSERT_EQ(set_description(p, "README.TXT", "Read me first"), 0);
    EXPECT_EQ(file(), "readme.txt Read me first\r\n");
    ASSERT_EQ(set_description(p, "C:\\OTHER.DOC", "Other"), 0);
    // A changed description moves to the end of the file.
    ASSERT_EQ(set_description(p, "readme.txt", "Changed"), 0);
    EXPECT_EQ(file(), "other.doc Other\r\nreadme.txt Changed\r\n");
    EXPECT_EQ(get_description(p, "README.TXT"), "Changed");

    ASSERT_EQ(remove_description(p, "OTHER.DOC"), 0);
    ASSERT_EQ(set_description(p, "README.TXT", ""), 0);  // an empty text removes
    EXPECT_FALSE(td.exists("c/descript.ion"));             // an emptied file is deleted
}

TEST_F(Descriptions, ReadingFollowsTheFileFormat) {
    td.write_file("c/DESCRIPT.ION",
                  "FOO.TXT  two blanks\r\n"
                  "dup.txt first\n"
                  "DUP.TXT second\r\n"
                  "\"my file.txt\" quoted name\r\n"
                  "long.txt " + std::string(60, 'x') + "\r\n"
                  "bare\r\n");
    DescriptionTable table = load_description_table(p, "C:\\ANY.TXT");
    EXPECT_EQ(find_description("foo.txt", table), " two blanks");  // only the first blank separates
    EXPECT_EQ(find_description("DUP.TXT", table), "first");        // the first line of a name wins
    EXPECT_EQ(find_description("MY FILE.TXT", table), "quoted name");
    EXPECT_EQ(find_description("long.txt", table), std::string(40, 'x'));
    EXPECT_EQ(find_description("bare", table), "");
    EXPECT_EQ(find_description(".", table), "");
    EXPECT_EQ(get_description(p, "C:\\my file.txt"), "quoted name");  // found case-insensitively
}

TEST_F(Descriptions, RewriteDropsEveryLineOfTheNameAndKeepsOthersWhole) {
    std::string other = "other.txt " + std::string(60, 'y') + "\r\n";
    td.write_file("c/DESCRIPT.ION", "dup.txt a\r\n" + other + "DUP.TXT b\r\n");
    ASSERT_EQ(remove_description(p, "DUP.TXT"), 0);
    EXPECT_EQ(td.read_file("c/DESCRIPT.ION"), other);  // the existing name's case is kept
}

TEST_F(Descriptions, NamesWithBlanksAreQuotedAndLimitsHold) {
    ASSERT_EQ(set_description(p, "My Notes.txt", std::string(50, 'z')), 0);
    EXPECT_EQ(file(), "\"my notes.txt\" " + std::string(40, 'z') + "\r\n");
    EXPECT_EQ(set_description(p, "..", "never"), 0);
    EXPECT_EQ(set_description(p, ".", "never"), 0);
    EXPECT_EQ(file(), "\"my notes.txt\" " + std::string(40, 'z') + "\r\n");
    // A dotfile is an ordinary file on the host and can be described.
    ASSERT_EQ(set_description(p, ".profile", "shell start-up"), 0);
    EXPECT_EQ(get_description(p, ".profile"), "shell start-up");
}

TEST_F(Descriptions, WrittenFileIsHidden) {
    ASSERT_EQ(set_description(p, "A.TXT", "a"), 0);
    uint8_t attributes = 0;
    ASSERT_EQ(p.get_attributes("DESCRIPT.ION", attributes), 0);
    // The hidden bit lives in an extended attribute; without them it cannot be kept.
    uint8_t probe = 0;
    if (p.set_attributes("DESCRIPT.ION", attributes | ATTR_HIDDEN) != 0 || p.get_attributes("DESCRIPT.ION", probe) ||
        !(probe & ATTR_HIDDEN))
        GTEST_SKIP() << "no extended attributes here";
    EXPECT_TRUE(attributes & ATTR_HIDDEN);
}

TEST_F(Descriptions, UnwritableDirectoryReportsFailureAndKeepsTheFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    td.write_file("c/RO/DESCRIPT.ION", "a.txt old\r\n");
    chmod(td.host("c/RO").c_str(), 0500);
    EXPECT_EQ(set_description(p, "C:\\RO\\A.TXT", "new"), -1);
    chmod(td.host("c/RO").c_str(), 0700);
    EXPECT_EQ(td.read_file("c/RO/DESCRIPT.ION"), "a.txt old\r\n");
}

// A file that exists but cannot be read this time (a drive error the user
// answered with "fail") must not be replaced by a file holding only the new
// line: the other files' descriptions would be lost.
TEST_F(Descriptions, UnreadableFileIsLeftAlone) {
    td.write_file("c/DESCRIPT.ION", "other.txt keep me\r\n");
    FakePlatform fake(p);
    fake.set_drive_fault(2, CRITICAL_NOT_READY, 1);  // the read of DESCRIPT.ION fails once
    EXPECT_EQ(set_description(fake, "C:\\A.TXT", "new"), -1);
    EXPECT_EQ(td.read_file("c/DESCRIPT.ION"), "other.txt keep me\r\n");
    fake.set_drive_fault(2, CRITICAL_NOT_READY, 1);
    EXPECT_EQ(remove_description(fake, "C:\\OTHER.TXT"), 0);  // nothing could be read, nothing removed
    EXPECT_EQ(td.read_file("c/DESCRIPT.ION"), "other.txt keep me\r\n");
}

// Every description is one line of the file: a line break in a text or a
// name must not add a line that describes some other file.
TEST_F(Descriptions, LineBreaksCannotAddLines) {
    ASSERT_EQ(set_description(p, "A.TXT", "first\r\nb.txt injected\nc.txt too"), 0);
    EXPECT_EQ(file(), "a.txt first  b.txt injected c.txt too\r\n");
    EXPECT_EQ(get_description(p, "B.TXT"), "");
    EXPECT_EQ(set_description(p, "x\nb.txt", "injected"), -1);
    EXPECT_EQ(file(), "a.txt first  b.txt injected c.txt too\r\n");
}

// The 40-character limit counts characters, so a cut never splits one.
TEST_F(Descriptions, LimitCountsCharactersNotBytes) {
    std::string e_acute = "\xC3\xA9";
    std::string text;
    for (int i = 0; i < 45; ++i) text += e_acute;
    std::string forty;
    for (int i = 0; i < 40; ++i) forty += e_acute;
    ASSERT_EQ(set_description(p, "A.TXT", text), 0);
    EXPECT_EQ(file(), "a.txt " + forty + "\r\n");
    td.write_file("c/descript.ion", "b.txt " + text + "\r\n");
    EXPECT_EQ(get_description(p, "B.TXT"), forty);
}

// A read-only DESCRIPT.ION is not rewritten, as DOS writes no read-only
// file; it keeps its lines and its read-only bit.
TEST_F(Descriptions, ReadOnlyFileIsNotRewritten) {
    td.write_file("c/DESCRIPT.ION", "a.txt old\r\n");
    ASSERT_EQ(p.set_attributes("DESCRIPT.ION", ATTR_READ_ONLY), 0);
    EXPECT_EQ(set_description(p, "A.TXT", "new"), -1);
    EXPECT_EQ(remove_description(p, "A.TXT"), -1);
    EXPECT_EQ(td.read_file("c/DESCRIPT.ION"), "a.txt old\r\n");
    uint8_t attributes = 0;
    ASSERT_EQ(p.get_attributes("DESCRIPT.ION", attributes), 0);
    EXPECT_TRUE(attributes & ATTR_READ_ONLY);
}

}  // namespace
}  // namespace drav
