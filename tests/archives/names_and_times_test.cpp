// How the readers turn what other hosts store into member data: names by
// the host that stored them, POSIX time stamps in local time.
#include <gtest/gtest.h>

#include "platform/dos_types.h"
#include "reader_fixture.h"

namespace drav {
namespace {

using test::fixture;
using test::list_archive;

const char* const cafe = "caf\xc3\xa9.txt";            // café.txt
const char* const cafe_cp437 = "caf\xce\x98.txt";      // byte 0xE9 in CP437: Θ

TEST(MemberNames, ByTheHostThatStoredThem) {
    // DOS hosts store the DOS code page; other hosts their own bytes,
    // taken as UTF-8 where they are, else as Latin-1.
    struct Case {
        ArchiveKind kind;
        const char* file;
        const char* name;
    } cases[] = {
        // jlha stores Latin-1: level 0 carries no OS id (as DOS archivers
        // wrote it), levels 1 and 2 the generic id.
        {KIND_LZH, "lzh/cafe0.lzh", cafe_cp437},
        {KIND_LZH, "lzh/cafe1.lzh", cafe},
        {KIND_LZH, "lzh/cafe2.lzh", cafe},
        {KIND_LZH, "lzh/utf8_unix.lzh", cafe},  // LHA for UNIX, UTF-8
        {KIND_ARJ, "arj/latin1.arj", cafe},
        {KIND_ARJ, "arj/utf8.arj", cafe},
        {KIND_ARJ, "arj/dos_cafe.arj", cafe_cp437},  // DOS mode: the DOS code page
        {KIND_ZIP, "zip/latin1.zip", cafe},          // POSIX host, no UTF-8 flag
        {KIND_ZIP, "zip/utf8.zip", cafe},            // the UTF-8 flag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto l = list_archive(c.kind, fixture(c.file));
        ASSERT_EQ(l.members.size(), 1u);
        EXPECT_EQ(l.members[0].name, c.name);
    }
}

TEST(MemberTimes, PosixStampsInLocalTime) {
    // The members were stamped 2001-02-03 04:05:06 UTC; five hours west it
    // is 23:05:06 the day before. DOS times (LZH levels 0 and 1) are local
    // already and stay as stored.
    test::ScopedTimeZone west("EST5");
    const uint16_t local_date = pack_dos_date(2001, 2, 2);
    const uint16_t local_time = pack_dos_time(23, 5, 6);
    struct Case {
        ArchiveKind kind;
        const char* file;
        uint16_t date, time;
    } cases[] = {
        {KIND_LZH, "lzh/level2.lzh", local_date, local_time},
        {KIND_LZH, "lzh/unix.lzh", local_date, local_time},
        {KIND_ARJ, "arj/basic.arj", local_date, local_time},  // POSIX host
        {KIND_LZH, "lzh/level1.lzh", pack_dos_date(2001, 2, 3), pack_dos_time(4, 5, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto l = list_archive(c.kind, fixture(c.file));
        ASSERT_FALSE(l.members.empty());
        EXPECT_EQ(l.members[0].date, c.date);
        EXPECT_EQ(l.members[0].time, c.time);
    }
}

}  // namespace
}  // namespace drav
