#include "listing/display_text.h"

#include <cstdio>

#include "platform/platform.h"

namespace drav {

namespace {

// "%2u": a number below 100 right-aligned in two columns (wider when larger).
void append_2u(std::string& out, unsigned v) {
    if (v >= 100) out += std::to_string(v);
    else {
        out += v >= 10 ? static_cast<char>('0' + v / 10) : ' ';
        out += static_cast<char>('0' + v % 10);
    }
}
// "%02u": at least two digits, zero-padded.
void append_02u(std::string& out, unsigned v) {
    if (v >= 100) out += std::to_string(v);
    else {
        out += static_cast<char>('0' + v / 10);
        out += static_cast<char>('0' + v % 10);
    }
}

}  // namespace

std::string format_date_time(const CountryInfo& c, uint16_t time, uint16_t date) {
    std::string text;
    text.reserve(16);
    append_date_time(text, c, time, date);
    return text;
}

void append_date_time(std::string& text, const CountryInfo& c, uint16_t time, uint16_t date) {
    // The year in two digits, as the clock shows it (1980-2107 packed as 0-127).
    unsigned month = (date / 32u) % 16u, day = date % 32u, y = (date / 512u) % 128u;
    unsigned yy = (1980u + y) % 100u;
    const std::string& ds = c.date_separator;
    if (month == 0 && day == 0 && y == 0) {
        text.append(8, ' ');
    } else if (c.date_format == 2) {  // year-month-day
        append_02u(text, yy);
        text += ds;
        append_02u(text, month);
        text += ds;
        append_02u(text, day);
    } else {  // month-day-year, or day-month-year; unknown formats as month-day-year
        bool day_first = c.date_format == 1;
        append_2u(text, day_first ? day : month);
        text += ds;
        append_02u(text, day_first ? month : day);
        text += ds;
        append_02u(text, yy);
    }
    text += ' ';

    unsigned hour = time / 2048u, minute = (time / 32u) % 64u, s = time % 32u;
    if (hour == 0 && minute == 0 && s == 0) {
        text.append(6, ' ');
    } else if (c.clock_24h) {
        append_2u(text, hour);
        text += c.time_separator;
        append_02u(text, minute);
    } else {
        unsigned h = (hour == 0 || hour == 12) ? 12 : (hour > 12 ? hour - 12 : hour);
        append_2u(text, h);
        text += c.time_separator;
        append_02u(text, minute);
        text += hour < 12 ? 'a' : 'p';
    }
}

std::string format_attributes(uint8_t a) {
    std::string t(4, static_cast<char>(0xF9));
    if (a & ATTR_READ_ONLY) t[0] = 'r';
    if (a & ATTR_HIDDEN) t[1] = 'h';
    if (a & ATTR_SYSTEM) t[2] = 's';
    if (a & ATTR_ARCHIVE) t[3] = 'a';
    return t;
}

int64_t free_bytes(Platform& p, int drive) {
    DiskSpace space;
    if (p.disk_space(drive, space) != 0) return -1;
    return space.free_bytes > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(space.free_bytes);
}

ClockText format_clock(const CountryInfo& c, const DosDateTime& now) {
    char date_text[32], time_text[32];
    const char* ds = c.date_separator.c_str();
    int yy = now.year % 100;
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
    return std::to_string(value >> (10 * unit)) + figure_units[unit - 1];
}

}  // namespace

std::string fit_figure(uint64_t value, size_t room) {
    std::string digits = std::to_string(value);
    if (digits.size() <= room) return digits;
    for (int unit = 1; unit < 6; ++unit) {
        std::string text = in_unit(value, unit);
        if (text.size() <= room) return text;
    }
    return in_unit(value, 6);  // at most "15E"
}

std::string short_figure(uint64_t value) {
    if (value <= 99999) return std::to_string(value);
    int unit = 1;
    while (unit < 6 && (value >> (10 * unit)) > 99999) ++unit;
    return in_unit(value, unit);
}

std::string format_size(uint64_t size) {
    std::string text;
    append_size(text, size);
    return text;
}

void append_size(std::string& out, uint64_t size) {
    if (size <= 99999999) {
        // All its digits, right-aligned in 8 columns.
        char digits[8];
        int at = 8;
        do {
            digits[--at] = static_cast<char>('0' + size % 10);
            size /= 10;
        } while (size != 0);
        out.append(at, ' ');
        out.append(digits + at, 8 - at);
        return;
    }
    std::string digits = fit_figure(size, 8);
    if (digits.size() < 8) out.append(8 - digits.size(), ' ');
    out += digits;
}

CountryInfo country_or_defaults(Platform& p) {
    CountryInfo c;
    if (!p.country_info(c)) c = CountryInfo{};
    return c;
}

}  // namespace drav
