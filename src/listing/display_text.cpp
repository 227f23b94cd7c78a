#include "listing/display_text.h"

#include <cstdio>

#include "platform/platform.h"

namespace drav {

std::string format_date_time(const CountryInfo& c, uint16_t time, uint16_t date) {
    char time_text[32];
    unsigned hour = time / 2048u, minute = (time / 32u) % 64u, s = time % 32u;
    const char* ts = c.time_separator.c_str();
    if (hour == 0 && minute == 0 && s == 0) {
        std::snprintf(time_text, sizeof time_text, "      ");
    } else if (c.clock_24h) {
        std::snprintf(time_text, sizeof time_text, "%2u%s%02u", hour, ts, minute);
    } else {
        unsigned h = (hour == 0 || hour == 12) ? 12 : (hour > 12 ? hour - 12 : hour);
        std::snprintf(time_text, sizeof time_text, "%2u%s%02u%c", h, ts, minute, hour < 12 ? 'a' : 'p');
    }

    char date_text[32];
    unsigned month = (date / 32u) % 16u, day = date % 32u, y = (date / 512u) % 128u;
    const char* ds = c.date_separator.c_str();
    if (month == 0 && day == 0 && y == 0)
        std::snprintf(date_text, sizeof date_text, "        ");
    else if (c.date_format == 1)
        std::snprintf(date_text, sizeof date_text, "%2u%s%02u%s%02u", day, ds, month, ds, y + 80);
    else if (c.date_format == 2)
        std::snprintf(date_text, sizeof date_text, "%02u%s%02u%s%02u", y + 80, ds, month, ds, day);
    else
        std::snprintf(date_text, sizeof date_text, "%2u%s%02u%s%02u", month, ds, day, ds, y + 80);

    return std::string(date_text) + " " + time_text;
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
    return static_cast<int64_t>(space.free_bytes);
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

std::string format_size(uint64_t size) {
    char text[32];
    if (size <= 99999999ull) {
        std::snprintf(text, sizeof text, "%8llu", static_cast<unsigned long long>(size));
        return text;
    }
    static const char units[] = "KMGTPE";
    uint64_t value = size;
    int unit = 0;
    for (value /= 1024; value > 9999999ull; value /= 1024) ++unit;
    std::snprintf(text, sizeof text, "%7llu%c", static_cast<unsigned long long>(value), units[unit]);
    return text;
}

CountryInfo country_or_defaults(Platform& p) {
    CountryInfo c;
    if (!p.country_info(c)) c = CountryInfo{};
    return c;
}

}  // namespace drav
