/*
 * Checks the text helpers behind a listing line: dates and times in three country formats, the
 * attribute letters, the clock and the eight-column size. Each test packs DOS date and time words
 * and compares whole strings, so widths and padding are checked along with the digits.
 */
#include <gtest/gtest.h>

#include "listing/display_text.h"

namespace drav {
namespace {

// The byte format_attributes puts in place of each attribute letter that is clear.
const std::string dot(1, static_cast<char>(0xF9));

// The first field picks the date order, the next two are the date and time separators, and the
// last picks the 24-hour clock over am/pm.
CountryInfo us() { return CountryInfo{0, "-", ":", false}; }
CountryInfo europe() { return CountryInfo{1, ".", ":", true}; }
CountryInfo iso() { return CountryInfo{2, ".", ":", true}; }

TEST(FormatDateTime, CountryFormats) {
    uint16_t date = pack_dos_date(1991, 6, 8), time = pack_dos_time(16, 3, 0);
    struct Case {
        CountryInfo country;
        const char* expected;
    } cases[] = {
        {us(), " 6-08-91  4:03p"},
        {europe(), " 8.06.91 16:03"},
        {iso(), "91.06.08 16:03"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_date_time(c.country, time, date), c.expected);
}

TEST(FormatDateTime, TwelveAndTwentyFourHourEdges) {
    struct Case {
        int h, m, s;
        const char* twelve;
        const char* twenty_four;
    } cases[] = {
        {0, 0, 0, "      ", "      "},  // a zero time is blank
        {0, 0, 2, "12:00a", " 0:00"},
        {12, 0, 0, "12:00p", "12:00"},
        {0, 30, 0, "12:30a", " 0:30"},
        {23, 59, 0, "11:59p", "23:59"},
        {9, 5, 0, " 9:05a", " 9:05"},
    };
    uint16_t date = pack_dos_date(1991, 6, 8);
    for (const Case& c : cases) {
        // Seconds are packed too, so 0:00:02 gives a non-zero time word and shows as midnight,
        // while 0:00:00 is the blank case.
        uint16_t t = pack_dos_time(c.h, c.m, c.s);
        EXPECT_EQ(format_date_time(us(), t, date), std::string(" 6-08-91 ") + c.twelve);
        EXPECT_EQ(format_date_time(europe(), t, date), std::string(" 8.06.91 ") + c.twenty_four);
    }
}

TEST(FormatDateTime, ZeroDateIsBlankAndYearsHaveTwoDigits) {
    // An 8-column blank date, a blank, then a 6-column blank time.
    EXPECT_EQ(format_date_time(us(), 0, 0), std::string(8, ' ') + " " + std::string(6, ' '));
    struct Case {
        int year;
        const char* us_text;
        const char* iso_text;
    } cases[] = {
        {1980, "12-12-80", "80.12.12"}, {1999, "12-12-99", "99.12.12"}, {2000, "12-12-00", "00.12.12"},
        {2026, "12-12-26", "26.12.12"}, {2107, "12-12-07", "07.12.12"},  // the last year DOS packs
    };
    for (const Case& c : cases) {
        uint16_t date = pack_dos_date(c.year, 12, 12);
        EXPECT_EQ(format_date_time(us(), 0, date), std::string(c.us_text) + "       ") << c.year;
        EXPECT_EQ(format_date_time(iso(), 0, date), std::string(c.iso_text) + "       ") << c.year;
    }
}

TEST(FormatAttributes, LettersAndDots) {
    EXPECT_EQ(format_attributes(ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_SYSTEM), "rhs" + dot);
    EXPECT_EQ(format_attributes(ATTR_DIRECTORY), dot + dot + dot + dot);
    EXPECT_EQ(format_attributes(ATTR_ARCHIVE), dot + dot + dot + "a");
    // A mask with more bits set than the four letters still shows only those four.
    EXPECT_EQ(format_attributes(0x3F), "rhsa");
}

TEST(FormatClock, TwoDigitYearAndTwentyFourHours) {
    DosDateTime now;
    now.year = 2001;
    now.month = 6;
    now.day = 8;
    now.hour = 16;
    now.minute = 3;
    // The clock zero-pads the month and uses 24 hours even where the listing's date column uses
    // am/pm.
    EXPECT_EQ(format_clock(us(), now).date, "06-08-01 ");
    EXPECT_EQ(format_clock(us(), now).time, "16:03");
    EXPECT_EQ(format_clock(europe(), now).date, "08.06.01 ");
    EXPECT_EQ(format_clock(iso(), now).date, "01.06.08 ");
}

TEST(FormatSize, FitsEightColumns) {
    struct Case {
        uint64_t size;
        const char* text;
    } cases[] = {
        {0, "       0"},
        {99999999, "99999999"},
        {100000000, "  97656K"},
        {10240000000ull, "   9765M"},
        {uint64_t(1) << 60, "1048576T"},
        {~uint64_t(0), "  16383P"},
    };
    // Up to 99999999 bytes show as they are; beyond that the value is divided by 1024 until it
    // fits seven digits plus a unit letter, so 10240000000 is 10000000K, one digit too many, and
    // shows as 9765M.
    for (const Case& c : cases) EXPECT_EQ(format_size(c.size), c.text) << c.size;
}

}  // namespace
}  // namespace drav
