/*
 * Converts between host time_t and DOS packed dates and times in local time, clamping host times
 * to the years 1980 to 2107 that a DOS date can hold.
 */
#include "platform/posix/host_time.h"

#include "platform/dos_types.h"

namespace drav {

void pack_host_time(time_t t, uint16_t& dos_time, uint16_t& dos_date) {
    struct tm tm {};
    localtime_r(&t, &tm);
    int year = tm.tm_year + 1900;
    if (year < 1980) {
        dos_date = pack_dos_date(1980, 1, 1);
        dos_time = 0;
    } else if (year > 2107) {
        dos_date = pack_dos_date(2107, 12, 31);
        dos_time = pack_dos_time(23, 59, 58);
    } else {
        dos_date = pack_dos_date(year, tm.tm_mon + 1, tm.tm_mday);
        dos_time = pack_dos_time(tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
}

time_t unpack_dos_time(uint16_t dos_time, uint16_t dos_date) {
    struct tm tm {};
    // The date's year field counts from 1980 while tm_year counts from 1900, hence the 80: a field
    // of 44 gives tm_year 124, the year 2024.
    tm.tm_year = (dos_date >> 9) + 80;
    tm.tm_mon = ((dos_date >> 5) & 15) - 1;
    tm.tm_mday = dos_date & 31;
    tm.tm_hour = dos_time >> 11;
    tm.tm_min = (dos_time >> 5) & 63;
    // The seconds field counts two-second steps, so a field of 29 gives 58 seconds.
    tm.tm_sec = (dos_time & 31) * 2;
    // A value of -1 lets mktime decide whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return mktime(&tm);
}

}  // namespace drav
