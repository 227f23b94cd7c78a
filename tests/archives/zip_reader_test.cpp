#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/dos_types.h"
#include "reader_fixture.h"

namespace drav {
namespace {

using test::fixture;
using test::list_archive;

// One member line of "unzip -Z -l -T", the archiver's own view.
struct ZipinfoLine {
    std::string permissions, host, method, path;
    uint64_t size = 0, packed_size = 0;
    uint16_t date = 0, time = 0;
};

// Member lines look like
//   -rw-r--r--  3.0 unx       13 tx       13 stor 20010203.040506 A.TXT
std::vector<ZipinfoLine> read_zipinfo(const std::string& txt) {
    std::ifstream in(txt);
    std::vector<ZipinfoLine> out;
    std::string s;
    while (std::getline(in, s)) {
        std::istringstream fields(s);
        ZipinfoLine z;
        std::string version, type, stamp;
        if (!(fields >> z.permissions >> version >> z.host >> z.size >> type >> z.packed_size >> z.method >> stamp)) {
            continue;
        }
        if (stamp.size() != 15 || stamp[8] != '.') continue;
        int ymd = std::stoi(stamp.substr(0, 8)), hms = std::stoi(stamp.substr(9));
        z.date = pack_dos_date(ymd / 10000, ymd / 100 % 100, ymd % 100);
        z.time = pack_dos_time(hms / 10000, hms / 100 % 100, hms % 100);
        std::getline(fields >> std::ws, z.path);
        out.push_back(z);
    }
    return out;
}

// The DOS attributes the permissions column stands for.
uint8_t expected_attributes(const ZipinfoLine& z) {
    const std::string& p = z.permissions;
    uint8_t a = 0;
    if (z.host == "fat") {  // "-rw-ahs" style
        if (p[0] == 'V') a |= ATTR_VOLUME_LABEL;
        if (p[0] == 'd') a |= ATTR_DIRECTORY;
        if (p[2] != 'w') a |= ATTR_READ_ONLY;
        if (p.find('a') != std::string::npos) a |= ATTR_ARCHIVE;
        if (p.find('h') != std::string::npos) a |= ATTR_HIDDEN;
        if (p.find('s') != std::string::npos) a |= ATTR_SYSTEM;
        return a;
    }
    a = p[0] == 'd' ? ATTR_DIRECTORY : ATTR_ARCHIVE;
    if (p[2] != 'w') a |= ATTR_READ_ONLY;
    std::string base = z.path;
    while (!base.empty() && base.back() == '/') base.pop_back();
    base = base.substr(base.rfind('/') + 1);
    if (base[0] == '.') a |= ATTR_HIDDEN;
    return a;
}

TEST(ZipReader, AgreesWithTheArchiver) {
    for (const char* name : {"basic", "extra", "encrypted", "utf8", "unicode_path", "zip64", "streamed", "dosattr"}) {
        SCOPED_TRACE(name);
        auto expected = read_zipinfo(fixture(std::string("zip/") + name + ".txt"));
        auto got = list_archive(KIND_ZIP, fixture(std::string("zip/") + name + ".zip"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(got.status, ZIP_END);
        ASSERT_EQ(got.members.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const MemberData& m = got.members[i];
            const ZipinfoLine& z = expected[i];
            SCOPED_TRACE(z.path);
            std::string base = z.path;
            while (!base.empty() && base.back() == '/') base.pop_back();
            EXPECT_EQ(m.name, base.substr(base.rfind('/') + 1));
            EXPECT_EQ(m.size, z.size);
            EXPECT_EQ(m.packed_size, z.packed_size);
            EXPECT_EQ(m.date, z.date);
            EXPECT_EQ(m.time, z.time);
            EXPECT_EQ(m.attribute, expected_attributes(z));
        }
    }
}

TEST(ZipReader, MemberDetails) {
    auto basic = list_archive(KIND_ZIP, fixture("zip/basic.zip"));
    ASSERT_EQ(basic.members.size(), 9u);
    // The pattern is not applied: README has no dot and is listed anyway.
    EXPECT_EQ(basic.members[0].name, "README");
    // Comments: cut to 29 characters; none is an empty description.
    EXPECT_EQ(basic.members[1].description, "This comment is longer than t");
    EXPECT_STREQ(basic.blocks[1].zip.comment, "This comment is longer than t");
    EXPECT_EQ(basic.members[2].description, "short one");
    EXPECT_EQ(basic.members[0].description, "");
    // A path: the name after the last slash, the stored path kept.
    EXPECT_EQ(basic.members[5].name, "FILE.TXT");
    EXPECT_EQ(basic.members[5].stored_name, "DIR/SUB/FILE.TXT");
    EXPECT_STREQ(basic.blocks[5].zip.name, "FILE.TXT");
    // A directory member is named after its last part; the DOS name field
    // (after the last slash) stays empty.
    EXPECT_EQ(basic.members[4].name, "SUB");
    EXPECT_EQ(basic.members[4].attribute, ATTR_DIRECTORY);
    EXPECT_STREQ(basic.blocks[4].zip.name, "");

    auto extra = list_archive(KIND_ZIP, fixture("zip/extra.zip"));
    ASSERT_EQ(extra.members.size(), 1u);
    EXPECT_EQ(extra.members[0].description, "comment after extra");

    auto encrypted = list_archive(KIND_ZIP, fixture("zip/encrypted.zip"));
    ASSERT_EQ(encrypted.members.size(), 2u);
    EXPECT_EQ(encrypted.members[0].encrypted & 1, 1);
    EXPECT_EQ(encrypted.members[1].encrypted & 1, 0);

    // Streamed: a data descriptor (flag bit 3) is not encryption.
    auto streamed = list_archive(KIND_ZIP, fixture("zip/streamed.zip"));
    ASSERT_EQ(streamed.members.size(), 1u);
    EXPECT_EQ(streamed.blocks[0].zip.flag & 0x08, 0x08);
    EXPECT_EQ(streamed.members[0].encrypted & 1, 0);

    auto utf8 = list_archive(KIND_ZIP, fixture("zip/utf8.zip"));
    ASSERT_EQ(utf8.members.size(), 1u);
    EXPECT_EQ(utf8.members[0].name, "caf\xc3\xa9.txt");

    // A DOS name with the full name in a Unicode path field.
    auto unicode_path = list_archive(KIND_ZIP, fixture("zip/unicode_path.zip"));
    ASSERT_EQ(unicode_path.members.size(), 1u);
    EXPECT_EQ(unicode_path.members[0].name, "euro\xe2\x82\xac.txt");
    EXPECT_EQ(unicode_path.members[0].stored_name, "euro_.txt");

    // A NUL inside the Unicode path field ends the name there (found by fuzzing).
    auto nul_path = list_archive(KIND_ZIP, fixture("zip/unicode_path_nul.zip"));
    ASSERT_EQ(nul_path.members.size(), 1u);
    EXPECT_EQ(nul_path.members[0].name.find('\0'), std::string::npos);
}

TEST(ZipReader, EndRecordInsideTheArchiveCommentWins) {
    // The comment holds a record claiming one entry; it is nearer the end
    // of the file than the real record (two entries).
    auto l = list_archive(KIND_ZIP, fixture("zip/comment_pk56.zip"));
    EXPECT_EQ(test::names(l), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(l.status, ZIP_END);
}

TEST(ZipReader, EndRecordCandidatesFromTheEndOfTheFile) {
    // The first candidate, from the end of the file, whose central
    // directory is there wins; where none is, the nearest decides the status.
    const std::vector<std::string> both = {"A.TXT", "README"};
    struct Case {
        const char* file;
        std::vector<std::string> names;
        uint16_t status;
    } cases[] = {
        // The longest comment: the record 65,557 bytes before the end.
        {"zip/longest_comment.zip", {"A.TXT"}, ZIP_END},
        // Signatures in the comment: a record of another disk, one cut off
        // by the end of the file, one pointing at member data.
        {"zip/comment_pk56_spanned.zip", both, ZIP_END},
        {"zip/comment_pk56_cut.zip", both, ZIP_END},
        {"zip/comment_pk56_data.zip", both, ZIP_END},
        // No candidate checks out: the nearest one's status.
        {"zip/spanned.zip", {}, ZIP_SPANNED},
        {"zip/truncated_end.zip", {}, ZIP_UNREADABLE},
        {"zip/bad_offset.zip", {}, ZIP_UNREADABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto l = list_archive(KIND_ZIP, fixture(c.file));
        EXPECT_EQ(test::names(l), c.names);
        EXPECT_EQ(l.status, c.status);
    }
}

TEST(ZipReader, StatusCodes) {
    struct Case {
        const char* file;
        uint16_t status;
        size_t members;  // delivered before the end
    } cases[] = {
        {"zip/empty.zip", ZIP_END, 0},
        {"zip/spanned.zip", ZIP_SPANNED, 0},
        {"zip/bad_directory.zip", ZIP_BAD_DIRECTORY, 1},
        {"zip/truncated_end.zip", ZIP_UNREADABLE, 0},
        {"zip/bad_offset.zip", ZIP_UNREADABLE, 0},
        {"zip/tiny.zip", ZIP_NO_END_RECORD, 0},
        {"zip/zero.zip", ZIP_NO_END_RECORD, 0},
        {"zip/far_end.zip", ZIP_END, 1},  // a comment of 65,530 bytes
        {"zip/no_such.zip", ZIP_UNREADABLE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto l = list_archive(KIND_ZIP, fixture(c.file));
        EXPECT_EQ(l.status, c.status);
        EXPECT_EQ(l.members.size(), c.members);
        EXPECT_EQ(l.last_result, -1);
    }
}

}  // namespace
}  // namespace drav
