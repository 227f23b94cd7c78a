// Date, time, attribute and size texts of the panel and the status lines.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos_types.h"

namespace drav {

class Platform;

// Date text, one blank, time text, in the country's format. The date has 8
// characters (9 from the year 2000 on); the time 5 on a 24-hour clock, 6 on a
// 12-hour one; blanks for a zero date or time.
std::string format_date_time(const CountryInfo& country, uint16_t time, uint16_t date);
// The same, written at to (at most date_time_room bytes); returns the end.
size_t date_time_room(const CountryInfo& country);
char* write_date_time(char* to, const CountryInfo& country, uint16_t time, uint16_t date);

// Four characters: r, h, s, a or the small centred dot (code page 437 0xF9).
std::string format_attributes(uint8_t attributes);
// The same, written at to (4 bytes); returns the end.
char* write_attributes(char* to, uint8_t attributes);

// Free bytes of a drive (0 = current, 1 = A, ...), -1 for an invalid drive.
int64_t free_bytes(Platform& p, int drive);

// The clock's texts: the date with a trailing blank, the 24-hour time.
struct ClockText {
    std::string date;
    std::string time;
};
ClockText format_clock(const CountryInfo& country, const DosDateTime& now);

// A size in at most 8 columns: the byte count up to 99,999,999, above that
// in K, M or G.
std::string format_size(uint64_t size);
// The same, written at to (SIZE_COLUMNS bytes); returns the end.
constexpr size_t SIZE_COLUMNS = 8;
char* write_size(char* to, uint64_t size);

// A byte count in at most `room` characters (room >= MIN_FIGURE_ROOM): all
// its digits when they fit, else the whole number of units of 1024 (K, M,
// G, T, P, E; rounded down, never 0) in the smallest unit that fits.
constexpr size_t MIN_FIGURE_ROOM = 5;  // "1023K": every value has a form this short
std::string fit_figure(uint64_t value, size_t room);
// A byte count in at most six characters: all its digits up to 99,999,
// else whole units of 1024 in the smallest unit that leaves at most five
// digits, so a value has one short form wherever it is shown ("78653M").
std::string short_figure(uint64_t value);

// a + b, or the largest count when the sum does not fit 64 bits.
inline uint64_t saturating_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }

// The country information the platform gives, or the defaults.
CountryInfo country_or_defaults(Platform& p);

}  // namespace drav
