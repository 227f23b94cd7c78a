/*
 * Turns the packed date, time and attribute values, byte counts and clock readings into
 * fixed-width text for panel rows and status lines. Each write_ function fills a buffer the caller
 * has sized (date_time_room, four bytes, SIZE_COLUMNS) and returns the end, so a whole row can be
 * built in one buffer; the format_ functions wrap them in strings. fit_figure and short_figure
 * shrink large counts into whole units of 1024, and two helpers ask the platform for free space
 * and country settings.
 */
#include "listing/display_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace drav {

namespace {

// Every number below 100 in two digits.
constexpr char digit_pairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// Two columns of a number below 100, written at to: "%02u", or "%2u" (a
// blank for the tens of a one-digit number).
char* put_02u(char* to, unsigned v) {
    // v must be below 100: v = 7 copies "07" from offset 14.
    std::memcpy(to, digit_pairs + 2 * v, 2);
    return to + 2;
}
char* put_2u(char* to, unsigned v) {
    put_02u(to, v);
    // Only the tens column is blanked, so 7 gives " 7" while 42 stays "42".
    if (v < 10) *to = ' ';
    return to + 2;
}
char* put(char* to, const std::string& text) {
    if (text.size() == 1) {  // the usual separator: no call for one byte
        *to = text[0];
        return to + 1;
    }
    return std::copy(text.begin(), text.end(), to);
}

}  // namespace

std::string format_date_time(const CountryInfo& c, uint16_t time, uint16_t date) {
    // The string starts as the longest possible text and is cut to what was written, so its length
    // follows the country's separators and clock.
    std::string text(date_time_room(c), ' ');
    text.resize(static_cast<size_t>(write_date_time(text.data(), c, time, date) - text.data()));
    return text;
}

size_t date_time_room(const CountryInfo& c) { return 16 + 2 * c.date_separator.size() + c.time_separator.size(); }

char* write_date_time(char* to, const CountryInfo& c, uint16_t time, uint16_t date) {
    // Every number shown is below 100 (month < 16, day < 32, hour < 32,
    // minute < 64), so each takes two columns.
    const std::string& ds = c.date_separator;
    // The year in two digits, as the clock shows it (1980-2107 packed as 0-127).
    unsigned month = (date / 32u) % 16u, day = date % 32u, y = (date / 512u) % 128u;
    unsigned yy = (1980u + y) % 100u;
    // An all-zero date means none: eight blanks stand in its place.
    if (month == 0 && day == 0 && y == 0) {
        to = std::fill_n(to, 8, ' ');
    } else if (c.date_format == 2) {  // year-month-day
        to = put(put_02u(to, yy), ds);
        to = put(put_02u(to, month), ds);
        to = put_02u(to, day);
    } else {  // month-day-year, or day-month-year; unknown formats as month-day-year
        bool day_first = c.date_format == 1;
        to = put(put_2u(to, day_first ? day : month), ds);
        to = put(put_02u(to, day_first ? month : day), ds);
        to = put_02u(to, yy);
    }
    *to++ = ' ';

    // Packed DOS time: hour in the top five bits, minute in the next six. For example, 31328 =
    // 15·2048 + 19·32 gives "15:19", or " 3:19p" on a 12-hour clock.
    unsigned hour = time / 2048u, minute = (time / 32u) % 64u, s = time % 32u;
    if (hour == 0 && minute == 0 && s == 0) {
        to = std::fill_n(to, 6, ' ');
    } else if (c.clock_24h) {
        to = put(put_2u(to, hour), c.time_separator);
        to = put_02u(to, minute);
    } else {
        // Hour 0 shows as 12 with 'a', and hour 12 shows as 12 with 'p'.
        unsigned h = (hour == 0 || hour == 12) ? 12 : (hour > 12 ? hour - 12 : hour);
        to = put(put_2u(to, h), c.time_separator);
        to = put_02u(to, minute);
        *to++ = hour < 12 ? 'a' : 'p';
    }
    return to;
}

std::string format_attributes(uint8_t a) {
    std::string t(4, ' ');
    write_attributes(t.data(), a);
    return t;
}

char* write_attributes(char* to, uint8_t a) {
    constexpr char dot = static_cast<char>(0xF9);
    to[0] = (a & ATTR_READ_ONLY) ? 'r' : dot;
    to[1] = (a & ATTR_HIDDEN) ? 'h' : dot;
    to[2] = (a & ATTR_SYSTEM) ? 's' : dot;
    to[3] = (a & ATTR_ARCHIVE) ? 'a' : dot;
    return to + 4;
}

int64_t free_bytes(Platform& p, int drive) {
    DiskSpace space;
    if (p.disk_space(drive, space) != 0) return -1;
    // Clamped so that a huge drive never comes out negative, because -1 alone means failure.
    return space.free_bytes > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(space.free_bytes);
}

ClockText format_clock(const CountryInfo& c, const DosDateTime& now) {
    char date_text[32], time_text[32];
    const char* ds = c.date_separator.c_str();
    int yy = now.year % 100;
    // Unlike write_date_time, every field here is zero-padded, and any format other than 0 or 1
    // puts the year first.
    if (c.date_format == 0)
        std::snprintf(date_text, sizeof date_text, "%02d%s%02d%s%02d ", now.month, ds, now.day, ds, yy);
    else if (c.date_format == 1)
        std::snprintf(date_text, sizeof date_text, "%02d%s%02d%s%02d ", now.day, ds, now.month, ds, yy);
    else
        std::snprintf(date_text, sizeof date_text, "%02d%s%02d%s%02d ", yy, ds, now.month, ds, now.day);
    std::snprintf(time_text, sizeof time_text, "%02d%s%02d", now.hour, c.time_separator.c_str(), now.minute);
    return {date_text, time_text};
}

namespace {

const char figure_units[] = "KMGTPE";

// The value in the unit (1 = K ... 6 = E) followed by the unit letter.
std::string in_unit(uint64_t value, int unit) {
    // Unit 1 shifts by 10 bits, which divides by 1024: 2,000,000 at unit 1 gives "1953K".
    return std::to_string(value >> (10 * unit)) + figure_units[unit - 1];
}

}  // namespace

std::string fit_figure(uint64_t value, size_t room) {
    std::string digits = std::to_string(value);
    if (digits.size() <= room) return digits;
    // K through P are tried in turn. For example, 123,456,789 with room 8 has nine digits, so K
    // gives "120563K".
    for (int unit = 1; unit < 6; ++unit) {
        std::string text = in_unit(value, unit);
        if (text.size() <= room) return text;
    }
    // E is taken whatever the room, since no larger unit exists.
    return in_unit(value, 6);  // at most "15E"
}

std::string short_figure(uint64_t value) {
    if (value <= 99999) return std::to_string(value);
    int unit = 1;
    while (unit < 6 && (value >> (10 * unit)) > 99999) ++unit;
    return in_unit(value, unit);
}

std::string format_size(uint64_t size) {
    char text[SIZE_COLUMNS];
    return std::string(text, write_size(text, size));
}

char* write_size(char* to, uint64_t size) {
    if (size <= 99999999) {
        // All its digits, right-aligned in 8 columns.
        char* end = to + SIZE_COLUMNS;
        char* at = end;
        // A do-while loop, so a size of 0 still writes "0".
        do {
            *--at = static_cast<char>('0' + size % 10);
            size /= 10;
        } while (size != 0);
        std::fill(to, at, ' ');
        return end;
    }
    std::string digits = fit_figure(size, SIZE_COLUMNS);
    // Larger sizes are right-aligned too, padded with blanks on the left.
    to = std::fill_n(to, SIZE_COLUMNS - digits.size(), ' ');
    return std::copy(digits.begin(), digits.end(), to);
}

CountryInfo country_or_defaults(Platform& p) {
    CountryInfo c;
    // A failed query yields a default-constructed CountryInfo.
    if (!p.country_info(c)) c = CountryInfo{};
    return c;
}

}  // namespace drav
