#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "listing/descriptions.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_drives.h"
#include "support/unprivileged.h"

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

// Root may write anywhere: as root the check runs as an unprivileged user.
TEST_F(Descriptions, UnwritableDirectoryReportsFailureAndKeepsTheFile) {
    td.write_file("c/RO/DESCRIPT.ION", "a.txt old\r\n");
    chmod(td.root().c_str(), 0755);
    chmod(td.host("c").c_str(), 0755);
    chmod(td.host("c/RO").c_str(), 0555);
    std::string failure;
    bool ran = test::run_unprivileged(
        [&] {
            Platform& unprivileged = td.remake_platform();
            int rc = set_description(unprivileged, "C:\\RO\\A.TXT", "new");
            return rc == -1 ? std::string() : "set_description answered " + std::to_string(rc);
        },
        failure);
    chmod(td.host("c/RO").c_str(), 0700);
    if (!ran) GTEST_SKIP() << "no unprivileged user: " << failure;
    EXPECT_EQ(failure, "");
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

// A name whose line would be read back as another name is refused: a double
// quote in a name written in quotes (it has a blank), or at its start. A
// quote inside a bare name is no delimiter.
TEST_F(Descriptions, NamesWithQuotesAreWrittenOnlyWhenTheyReadBack) {
    struct Case {
        const char* name;
        const char* text;
        bool written;
    };
    const Case cases[] = {
        {"a\"b.txt", "say \"hi\"", true},
        {"my \"best\" file.txt", "lost words", false},
        {"\"quoted", "say \"hi\"", false},
        {"\"bare\"", "text", false},
    };
    td.write_file("c/my ", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        td.write_file("c/descript.ion", "other.txt keep me\r\n");
        EXPECT_EQ(set_description(p, c.name, c.text), c.written ? 0 : -1);
        EXPECT_EQ(get_description(p, c.name), c.written ? c.text : "");
        EXPECT_EQ(get_description(p, "my "), "");
        EXPECT_EQ(get_description(p, "OTHER.TXT"), "keep me");
        if (!c.written) {
            EXPECT_EQ(file(), "other.txt keep me\r\n");
        }
    }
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

// Lines end at CR LF, LF or a CR alone; a rewrite keeps every other line
// (each then ended by CR LF).
TEST_F(Descriptions, LinesEndAtCrLfLfOrCr) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"CR LF", "a.txt one\r\nb.txt two\r\nc.txt three\r\n"},
        {"LF", "a.txt one\nb.txt two\nc.txt three"},
        {"CR", "a.txt one\rb.txt two\rc.txt three\r"},
        {"mixed", "a.txt one\rb.txt two\n\r\nc.txt three"},
    };
    for (const Case& c : cases) {
        td.write_file("c/descript.ion", c.text);
        DescriptionTable table = load_description_table(p, "C:\\X");
        EXPECT_EQ(table.size(), 3u) << c.name;
        EXPECT_EQ(find_description("A.TXT", table), "one") << c.name;
        EXPECT_EQ(find_description("b.txt", table), "two") << c.name;
        EXPECT_EQ(find_description("C.TXT", table), "three") << c.name;
        ASSERT_EQ(set_description(p, "B.TXT", "new"), 0) << c.name;
        EXPECT_EQ(file(), "a.txt one\r\nc.txt three\r\nb.txt new\r\n") << c.name;
    }
}

// A rewrite changes the file's contents, not what it is to its users: its
// permission bits and owner stay, a symbolic link keeps pointing at the file
// that gets the new text, and every hard link of it sees the new text.
TEST_F(Descriptions, RewriteKeepsModeOwnerAndLinks) {
    td.write_file("c/private/descript.ion", "a.txt secret\r\n");
    chmod(td.host("c/private/descript.ion").c_str(), 0600);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(td.host("c/private/descript.ion").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(set_description(p, "C:\\PRIVATE\\B.TXT", "more"), 0);
    struct stat st;
    ASSERT_EQ(stat(td.host("c/private/descript.ion").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
    }
    if (root) {
        EXPECT_EQ(st.st_gid, 65534u);
    }

    td.write_file("c/shared/notes.txt", "a.txt linked\r\n");
    td.make_dir("c/linked");
    ASSERT_EQ(symlink("../shared/notes.txt", td.host("c/linked/DESCRIPT.ION").c_str()), 0);
    ASSERT_EQ(set_description(p, "C:\\LINKED\\B.TXT", "through"), 0);
    ASSERT_EQ(lstat(td.host("c/linked/DESCRIPT.ION").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(td.read_file("c/shared/notes.txt"), "a.txt linked\r\nb.txt through\r\n");

    td.write_file("c/hard/descript.ion", "a.txt twice\r\n");
    ASSERT_EQ(link(td.host("c/hard/descript.ion").c_str(), td.host("c/hard-copy.ion").c_str()), 0);
    ASSERT_EQ(set_description(p, "C:\\HARD\\B.TXT", "both"), 0);
    EXPECT_EQ(td.read_file("c/hard/descript.ion"), "a.txt twice\r\nb.txt both\r\n");
    EXPECT_EQ(td.read_file("c/hard-copy.ion"), "a.txt twice\r\nb.txt both\r\n");
}

// A file of millions of tiny lines: one load keeps at most the entries
// limit, and a file longer than the bytes limit gives the lines of its head;
// a rewrite still keeps every line.
TEST_F(Descriptions, TableIsBoundedByEntriesAndBytes) {
    std::string many;
    for (size_t i = 0; i < DESCRIPTION_ENTRIES_LIMIT + 10; ++i) many += "a\n";
    many += "last.txt at the end\n";
    td.write_file("c/descript.ion", many);
    EXPECT_EQ(load_description_table(p, "C:\\X").size(), DESCRIPTION_ENTRIES_LIMIT);

    std::string line = "file.txt " + std::string(90, 'd') + "\r\n";
    std::string big;
    while (big.size() <= DESCRIPTION_BYTES_LIMIT) big += line;
    big += "tail.txt beyond the limit\r\n";
    td.write_file("c/descript.ion", big);
    DescriptionTable table = load_description_table(p, "C:\\X");
    EXPECT_EQ(table.size(), DESCRIPTION_BYTES_LIMIT / line.size());
    EXPECT_EQ(find_description("FILE.TXT", table), std::string(40, 'd'));
    EXPECT_EQ(find_description("TAIL.TXT", table), "");
    ASSERT_EQ(set_description(p, "NEW.TXT", "n"), 0);
    EXPECT_EQ(file(), big + "new.txt n\r\n");
}

// The index the listing looks names up in: any letter case, first line wins.
TEST_F(Descriptions, IndexFindsTheFirstLineOfAName) {
    td.write_file("c/descript.ion", "b.txt bee\r\nA.TXT first\r\na.txt second\r\n\"x y\" quoted\r\nc\r\n");
    DescriptionTable table = load_description_table(p, "C:\\X");
    DescriptionIndex index(table);
    EXPECT_EQ(index.find("a.txt"), "first");
    EXPECT_EQ(index.find("B.TXT"), "bee");
    EXPECT_EQ(index.find("X Y"), "quoted");
    EXPECT_EQ(index.find("c"), "");
    EXPECT_EQ(index.find("missing"), "");
    EXPECT_EQ(index.find("A.TX"), "");
}

// Within a batch the file is read once; what the shell writes, and what
// file_changed reports, is seen at once.
TEST_F(Descriptions, ABatchSeesEveryChange) {
    td.write_file("c/descript.ion", "one.txt first\r\n");
    DescriptionBatch batch;
    EXPECT_EQ(get_description(p, "ONE.TXT"), "first");
    ASSERT_EQ(set_description(p, "TWO.TXT", "second"), 0);
    EXPECT_EQ(get_description(p, "two.txt"), "second");
    ASSERT_EQ(remove_description(p, "ONE.TXT"), 0);
    EXPECT_EQ(get_description(p, "ONE.TXT"), "");
    EXPECT_EQ(remove_description(p, "NONE.TXT"), 0);
    EXPECT_EQ(file(), "two.txt second\r\n");

    td.write_file("c/descript.ion", "three.txt third\r\n");  // written over by other means
    file_changed(p, "C:\\DESCRIPT.ION");
    EXPECT_EQ(get_description(p, "TWO.TXT"), "");
    EXPECT_EQ(get_description(p, "THREE.TXT"), "third");
    ASSERT_EQ(remove_description(p, "THREE.TXT"), 0);
    EXPECT_FALSE(td.exists("c/descript.ion"));
}

}  // namespace
}  // namespace drav
