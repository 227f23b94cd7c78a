// Host times as DOS packed dates and times (local time).
#pragma once

#include <cstdint>
#include <ctime>

namespace drav {

// Before 1980: 1 Jan 1980 00:00:00; after 2107: 31 Dec 2107 23:59:58.
void pack_host_time(time_t t, uint16_t& dos_time, uint16_t& dos_date);
// The host time of a packed local date and time; -1 when it has none.
time_t unpack_dos_time(uint16_t dos_time, uint16_t dos_date);

}  // namespace drav
