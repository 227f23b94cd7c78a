/*
 * Turns stored header fields into member data. It cuts the last part off a stored path, converts
 * stored names to UTF-8, maps a POSIX mode to DOS attribute bits, and turns a POSIX time stamp
 * into DOS time and date through a days-to-date calendar step. The functions share no state, and
 * stored_text_to_utf8 is assign_stored_text into a new string.
 */
#include "archives/member_fields.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "platform/dos_types.h"

namespace drav {

std::string_view last_path_part(std::string_view path, std::string_view separators) {
    auto is_separator = [&](char c) { return separators.find(c) != std::string_view::npos; };
    // With one separator the last one is found by rfind after trailing ones are cut: "DOCS/OLD/"
    // gives end 8 and a separator at 4, so "OLD". A path made only of separators yields an empty
    // view in both branches.
    if (separators.size() == 1) {
        const char only = separators[0];
        size_t end = path.size();
        while (end > 0 && path[end - 1] == only) --end;
        size_t start = path.substr(0, end).rfind(only);
        start = start == std::string_view::npos ? 0 : start + 1;
        return path.substr(start, end - start);
    }
    size_t end = path.size();
    while (end > 0 && is_separator(path[end - 1])) --end;
    size_t start = end;
    while (start > 0 && !is_separator(path[start - 1])) --start;
    return path.substr(start, end - start);
}

std::string stored_text_to_utf8(std::string_view raw, bool host_text) {
    std::string text;
    assign_stored_text(text, raw, host_text);
    return text;
}

void assign_stored_text(std::string& out, std::string_view raw, bool host_text) {
    if (raw.empty()) {
        out.clear();
        return;
    }
    // Plain ASCII (nearly every name) reads the same in both.
    if (is_printable_ascii(raw) || (host_text && is_valid_utf8(raw))) {
        out.assign(raw);
        return;
    }
    out.clear();
    append_cp437_as_utf8(out, raw);
}

std::string host_text_to_utf8(std::string_view raw) {
    if (is_valid_utf8(raw)) return std::string(raw);
    std::string out;
    out.reserve(raw.size() * 2);
    for (unsigned char c : raw) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A byte of 0x80 or above is read as Latin-1 and becomes two UTF-8 bytes: 0xE9 gives
            // 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

uint8_t attributes_from_unix_mode(uint32_t mode, std::string_view name) {
    constexpr uint32_t type_mask = 0170000;
    constexpr uint32_t type_directory = 0040000;
    constexpr uint32_t owner_write = 0200;
    uint8_t attributes = (mode & type_mask) == type_directory ? ATTR_DIRECTORY : ATTR_ARCHIVE;
    if ((mode & owner_write) == 0) attributes |= ATTR_READ_ONLY;
    // The entries "." and ".." begin with a dot but are not marked hidden.
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= ATTR_HIDDEN;
    return attributes;
}

namespace {
// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil_from_days(int64_t days, int& year, int& month, int& day) {
    // Shifts the count to start at 0000-03-01 so the leap day ends each year, with 400-year eras
    // of 146097 days. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1970-01-01.
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t doe = days - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2 ? 1 : 0));
}
}  // namespace

void unix_time_to_dos(int64_t seconds, uint16_t& time, uint16_t& date) {
    // Floor division keeps rest in 0..86399 for stamps before 1970: -1 second gives day -1 and
    // rest 86399.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rest = seconds - days * 86400;
    int year = 1970, month = 1, day = 1;
    civil_from_days(days, year, month, day);
    // The time of day is 0 before 1980 and 23:59:58 after 2107.
    if (year < 1980) {
        time = 0;
    } else if (year > 2107) {
        time = pack_dos_time(23, 59, 58);
    } else {
        time = pack_dos_time(static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                             static_cast<int>(rest % 60));
    }
    date = pack_dos_date(year, month, day);
}

}  // namespace drav
