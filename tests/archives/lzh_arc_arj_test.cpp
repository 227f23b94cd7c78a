// The LZH, ARC/PAK and ARJ readers over archives made by jlha, arc, arj and
// the project's writers for forms no archiver here makes (PAK comments,
// LHA for UNIX level-2 headers, self-extracting program headers). The
// expected values are those the archivers list in the .txt files beside
// the archives.
#include <gtest/gtest.h>

#include "platform/dos_types.h"
#include "reader_fixture.h"

namespace drav {
namespace {

using test::fixture;
using test::list_archive;
using Names = std::vector<std::string>;

// Member files are stamped 2001-02-03 04:05:06 UTC.
const uint16_t fixture_date = pack_dos_date(2001, 2, 3);
const uint16_t fixture_time = pack_dos_time(4, 5, 6);

struct ListCase {
    ArchiveKind kind;
    const char* file;
    const char* pattern;
    Names names;
    uint16_t status;  // after the last call
};

TEST(ArchiveReaders, MembersAndEndStatus) {
    const Names jlha_all = {"README", "A.TXT", "DATA.BIN", "FILE.TXT", "backup.2024.notes.txt"};
    const Names arj_all = {"README", "A.TXT", "DATA.BIN", "FILE.TXT", "backup.2024.notes.txt", "RO.TXT"};
    const ListCase cases[] = {
        // LZH applies the pattern; "*.*" is every member, README too.
        {KIND_LZH, "lzh/level0.lzh", "*.*", jlha_all, LZH_END},
        {KIND_LZH, "lzh/level1.lzh", "*.*", jlha_all, LZH_END},
        {KIND_LZH, "lzh/level2.lzh", "*.*", jlha_all, LZH_END},
        {KIND_LZH, "lzh/level2.lzh", "README", {"README"}, LZH_END},
        {KIND_LZH, "lzh/level1.lzh", "*", {"README"}, LZH_END},
        {KIND_LZH, "lzh/unix.lzh", "*.*", {"RO.TXT", "FILE.TXT", "long.member.name.txt"}, LZH_END},
        {KIND_LZH, "lzh/unix_dir.lzh", "*", {"SUB"}, LZH_END},
        {KIND_LZH, "lzh/no_end_mark.lzh", "*.*", jlha_all, LZH_END},
        {KIND_LZH, "lzh/sfx_1024.exe", "*.*", jlha_all, LZH_END},
        {KIND_LZH, "lzh/sfx_700.exe", "*.*", jlha_all, LZH_END},
        // Damage: the members before it are delivered, then the status.
        {KIND_LZH, "lzh/bad_checksum.lzh", "*", {"README"}, LZH_BAD_HEADER},
        {KIND_LZH, "lzh/bad_method.lzh", "*", {}, LZH_BAD_HEADER},
        {KIND_LZH, "lzh/truncated.lzh", "*", {"README"}, LZH_UNREADABLE},
        {KIND_LZH, "lzh/sfx_late.exe", "*.*", {}, LZH_BAD_HEADER},
        {KIND_LZH, "lzh/missing.lzh", "*.*", {}, LZH_UNREADABLE},
        {KIND_LZH, "lzh/short_header.lzh", "*.*", {}, LZH_BAD_HEADER},

        // ARC applies the pattern too; the end is the counted number.
        {KIND_ARC, "arc/plain.arc", "*.*", {"A.TXT", "DATA.BIN", "README"}, ARC_COUNT_DONE},
        {KIND_ARC, "arc/plain.arc", "*", {"README"}, ARC_COUNT_DONE},
        {KIND_ARC, "arc/comments.pak", "*.*", {"README", "A.TXT", "DATA.BIN", "FOURTH.TXT"}, ARC_COUNT_DONE},
        {KIND_ARC, "arc/no_end.arc", "*.*", {"A.TXT", "DATA.BIN", "README"}, ARC_COUNT_DONE},
        // A wrong marker after three good members: those three, no message.
        {KIND_ARC, "arc/bad_marker.pak", "*.*", {"README", "A.TXT", "DATA.BIN"}, ARC_COUNT_DONE},
        {KIND_ARC, "arc/sfx_512.exe", "*.*", {"A.TXT", "DATA.BIN", "README"}, ARC_COUNT_DONE},
        {KIND_ARC, "arc/sfx_700.exe", "*.*", {"README", "A.TXT", "DATA.BIN", "FOURTH.TXT"}, ARC_COUNT_DONE},
        {KIND_ARC, "arc/sfx_late.exe", "*.*", {}, ARC_COUNT_DONE},
        {KIND_ARC, "arc/missing.arc", "*.*", {}, ARC_COUNT_DONE},
        // A storage method 1 member has a 25-byte header.
        {KIND_ARC, "arc/old_method.arc", "*.*", {"OLD.TXT", "NEW.TXT"}, ARC_COUNT_DONE},

        // ARJ does not apply the pattern.
        {KIND_ARJ, "arj/basic.arj", "*.*", arj_all, ARJ_END},
        {KIND_ARJ, "arj/sfx_1024.exe", "*.*", arj_all, ARJ_END},
        {KIND_ARJ, "arj/sfx_700.exe", "*.*", {"A.TXT", "README"}, ARJ_END},
        {KIND_ARJ, "arj/bad_member.arj", "*.*", {"README"}, ARJ_BAD_HEADER},
        {KIND_ARJ, "arj/truncated.arj", "*.*", {"README"}, ARJ_UNREADABLE},
        {KIND_ARJ, "arj/no_end.arj", "*.*", arj_all, ARJ_UNREADABLE},
        {KIND_ARJ, "arj/bad_main.arj", "*.*", {}, ARJ_BAD_MAIN_HEADER},
        {KIND_ARJ, "arj/short.arj", "*.*", {}, ARJ_BAD_MAIN_HEADER},
        {KIND_ARJ, "arj/sfx_late.exe", "*.*", {}, ARJ_BAD_MAIN_HEADER},
        {KIND_ARJ, "arj/missing.arj", "*.*", {}, ARJ_UNREADABLE},
        {KIND_ARJ, "arj/empty_name.arj", "*", {""}, ARJ_END},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.pattern);
        auto l = list_archive(c.kind, fixture(c.file), c.pattern);
        EXPECT_EQ(test::names(l), c.names);
        EXPECT_EQ(l.status, c.status);
        EXPECT_NE(l.last_result, 0);
    }
}

TEST(LzhReader, SizesTimesAndAttributes) {
    test::ScopedTimeZone utc("UTC0");
    for (const char* file : {"lzh/level0.lzh", "lzh/level1.lzh", "lzh/level2.lzh"}) {
        SCOPED_TRACE(file);
        auto l = list_archive(KIND_LZH, fixture(file));
        ASSERT_EQ(l.members.size(), 5u);
        const uint64_t sizes[] = {8, 13, 2150, 5, 6};
        const uint64_t packed[] = {8, 13, 175, 5, 6};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(l.members[i].size, sizes[i]);
            EXPECT_EQ(l.members[i].packed_size, packed[i]);
            // Level 2 stores a POSIX time stamp, shown in local time (UTC here).
            EXPECT_EQ(l.members[i].date, fixture_date);
            EXPECT_EQ(l.members[i].time, fixture_time);
            EXPECT_EQ(l.members[i].attribute, ATTR_ARCHIVE);
            EXPECT_EQ(l.members[i].encrypted, 0);
            EXPECT_EQ(l.members[i].description, "");
        }
        EXPECT_EQ(l.members[3].stored_name.substr(0, 3), "DIR");
        EXPECT_STREQ(l.blocks[3].lzh.name, "FILE.TXT");
    }
    // LHA for UNIX: the permission header, not the attribute byte, decides.
    auto unix_archive = list_archive(KIND_LZH, fixture("lzh/unix.lzh"));
    ASSERT_EQ(unix_archive.members.size(), 3u);
    for (const auto& m : unix_archive.members) EXPECT_EQ(m.attribute, ATTR_ARCHIVE | ATTR_READ_ONLY) << m.name;
    auto dir = list_archive(KIND_LZH, fixture("lzh/unix_dir.lzh"), "*");
    ASSERT_EQ(dir.members.size(), 1u);
    EXPECT_EQ(dir.members[0].attribute, ATTR_DIRECTORY);
}

TEST(LzhReader, MaskAppliesToTheFirstMemberOnly) {
    // Every jlha member has the archive bit only.
    auto none = list_archive(KIND_LZH, fixture("lzh/level0.lzh"), "*.*", ATTR_DIRECTORY);
    EXPECT_TRUE(none.members.empty());
    EXPECT_EQ(none.status, LZH_END);
    auto dir = list_archive(KIND_LZH, fixture("lzh/unix_dir.lzh"), "*", ATTR_DIRECTORY);
    EXPECT_EQ(test::names(dir), Names{"SUB"});
}

TEST(ArcReader, DatesSizesAndPakComments) {
    auto plain = list_archive(KIND_ARC, fixture("arc/plain.arc"));
    ASSERT_EQ(plain.members.size(), 3u);
    EXPECT_EQ(plain.members[1].size, 2150u);
    EXPECT_EQ(plain.members[1].packed_size, 524u);
    for (const auto& m : plain.members) {
        EXPECT_EQ(m.date, fixture_date);
        EXPECT_EQ(m.time, fixture_time);
        EXPECT_EQ(m.attribute, 0);
        EXPECT_EQ(m.description, "");
    }
    // The comment of member 3, cut to 29 characters, also when the pattern
    // hides members 1 and 2; the archive's own comment (member 0) nowhere.
    auto pak = list_archive(KIND_ARC, fixture("arc/comments.pak"), "D*.*");
    ASSERT_EQ(test::names(pak), Names{"DATA.BIN"});
    EXPECT_EQ(pak.members[0].description, "This comment is longer than t");
    EXPECT_EQ(pak.blocks[0].arc.member_number, 3u);
    auto all = list_archive(KIND_ARC, fixture("arc/comments.pak"), "*");
    ASSERT_EQ(test::names(all), Names{"README"});
    EXPECT_EQ(all.members[0].description, "");
    auto old = list_archive(KIND_ARC, fixture("arc/old_method.arc"));
    ASSERT_EQ(old.members.size(), 2u);
    EXPECT_EQ(old.members[0].size, 4u);  // no original size: the stored size
    EXPECT_EQ(old.members[0].date, fixture_date);
    EXPECT_EQ(old.members[1].size, 4u);
    // Missing end header: no extension area, so no comments.
    auto no_end = list_archive(KIND_ARC, fixture("arc/no_end.arc"));
    for (const auto& m : no_end.members) EXPECT_EQ(m.description, "");
}

TEST(ArjReader, AttributesCommentsAndGarbledMembers) {
    test::ScopedTimeZone utc("UTC0");
    auto basic = list_archive(KIND_ARJ, fixture("arj/basic.arj"));
    ASSERT_EQ(basic.members.size(), 6u);
    EXPECT_EQ(basic.first_result, 0);
    EXPECT_EQ(basic.last_result, ARJ_END);  // find-next returns the status itself
    const uint64_t sizes[] = {8, 13, 2150, 5, 6, 7};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(basic.members[i].size, sizes[i]);
        EXPECT_EQ(basic.members[i].date, fixture_date);
        EXPECT_EQ(basic.members[i].time, fixture_time);
    }
    EXPECT_EQ(basic.members[2].packed_size, 175u);
    // Made on a POSIX host: the mode, not its low byte, gives the bits.
    EXPECT_EQ(basic.members[1].attribute, ATTR_ARCHIVE);
    EXPECT_EQ(basic.members[5].attribute, ATTR_ARCHIVE | ATTR_READ_ONLY);
    // A path: the name after the last slash; the comment on one line.
    EXPECT_EQ(basic.members[3].stored_name, "DIR/SUB/FILE.TXT");
    EXPECT_STREQ(basic.blocks[3].arj.name, "FILE.TXT");
    EXPECT_EQ(basic.members[3].description.size(), 29u);
    EXPECT_EQ(basic.members[3].description.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(basic.members[3].description.substr(0, 10), "first line");
    EXPECT_NE(basic.members[3].description.find("second line"), std::string::npos);

    auto garbled = list_archive(KIND_ARJ, fixture("arj/garbled.arj"));
    ASSERT_EQ(garbled.members.size(), 2u);
    EXPECT_EQ(garbled.members[0].encrypted, 1);
    EXPECT_EQ(garbled.members[1].encrypted, 0);

    auto dos = list_archive(KIND_ARJ, fixture("arj/dos.arj"));
    ASSERT_EQ(dos.members.size(), 2u);
    EXPECT_EQ(dos.members[0].attribute & ~ATTR_ARCHIVE, 0);
    EXPECT_EQ(dos.members[1].attribute & ATTR_READ_ONLY, ATTR_READ_ONLY);
}

}  // namespace
}  // namespace drav
