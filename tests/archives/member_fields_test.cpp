/*
 * Tests the member-field helpers: POSIX seconds to packed DOS date and time, clamped to 1980
 * through 2107; the last path part against a set of separator bytes; DOS attributes from POSIX
 * modes and names; stored names to UTF-8; and cutting or copying fields to a length.
 */
#include <gtest/gtest.h>

#include "archives/member_fields.h"
#include "platform/cp437.h"
#include "platform/dos_types.h"

namespace drav {
namespace {

// DOS times keep two-second steps, so 23:59:59 is expected as 23:59:58.
TEST(MemberFields, PosixTimeStampsAsDosTimes) {
    struct Case {
        int64_t seconds;
        uint16_t date, time;
    } cases[] = {
        {981173106, pack_dos_date(2001, 2, 3), pack_dos_time(4, 5, 6)},
        {951782400, pack_dos_date(2000, 2, 29), pack_dos_time(0, 0, 0)},      // leap day
        {4107542399, pack_dos_date(2100, 2, 28), pack_dos_time(23, 59, 58)},  // 2100 is no leap year
        {315532800, pack_dos_date(1980, 1, 1), 0},
        {0, pack_dos_date(1980, 1, 1), 0},                                    // clamped
        {-86400 * 400, pack_dos_date(1980, 1, 1), 0},
        {4354819200, pack_dos_date(2107, 12, 31), pack_dos_time(23, 59, 58)},  // 2108: clamped
    };
    for (const auto& c : cases) {
        uint16_t date = 0, time = 0;
        // The outputs come time first, then date, the reverse of the case order.
        unix_time_to_dos(c.seconds, time, date);
        EXPECT_EQ(date, c.date) << c.seconds;
        EXPECT_EQ(time, c.time) << c.seconds;
    }
}

TEST(MemberFields, LastPathPart) {
    EXPECT_EQ(last_path_part("DIR/SUB/FILE.TXT", "/"), "FILE.TXT");
    // A trailing separator is passed over, so "DIR/SUB/" yields "SUB".
    EXPECT_EQ(last_path_part("DIR/SUB/", "/"), "SUB");
    EXPECT_EQ(last_path_part("FILE.TXT", "/"), "FILE.TXT");
    EXPECT_EQ(last_path_part("/", "/"), "");
    // Any byte of the second argument splits, so backslash and 0xFF both count here.
    EXPECT_EQ(last_path_part("A\\B\xff" "C.TXT", "\\/\xff"), "C.TXT");
    EXPECT_EQ(last_path_part("A\\B.TXT", "/"), "A\\B.TXT");
}

TEST(MemberFields, AttributesFromPosixModes) {
    EXPECT_EQ(attributes_from_unix_mode(0100644, "a.txt"), ATTR_ARCHIVE);
    // Mode 0444 has no write bits, which adds read-only.
    EXPECT_EQ(attributes_from_unix_mode(0100444, "a.txt"), ATTR_ARCHIVE | ATTR_READ_ONLY);
    EXPECT_EQ(attributes_from_unix_mode(040755, "dir"), ATTR_DIRECTORY);
    EXPECT_EQ(attributes_from_unix_mode(040555, "dir"), ATTR_DIRECTORY | ATTR_READ_ONLY);
    // A leading dot in the name adds hidden.
    EXPECT_EQ(attributes_from_unix_mode(0100644, ".profile"), ATTR_ARCHIVE | ATTR_HIDDEN);
    // Low mode bits that happen to look like DOS bits mean nothing here.
    EXPECT_EQ(attributes_from_unix_mode(0100612, "x") & (ATTR_HIDDEN | ATTR_VOLUME_LABEL), 0);
}

TEST(MemberFields, StoredTextAndFields) {
    EXPECT_EQ(stored_text_to_utf8("caf\x82", false), "caf\xc3\xa9");         // CP437 é
    EXPECT_EQ(stored_text_to_utf8("caf\xc3\xa9", true), "caf\xc3\xa9");      // host UTF-8
    // Bytes that are not valid UTF-8 fall back to CP437, even on a UTF-8 host.
    EXPECT_EQ(stored_text_to_utf8("caf\x82", true), "caf\xc3\xa9");          // not UTF-8: CP437
    // The limit counts characters, so 2 keeps four bytes.
    EXPECT_EQ(cut_utf8("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9");
    char field[14];
    // At most 13 characters fit, leaving the fourteenth byte for the terminator.
    copy_field(field, sizeof field, "ABCDEFGHIJKLMNOP", 13);
    EXPECT_STREQ(field, "ABCDEFGHIJKLM");
}

}  // namespace
}  // namespace drav
