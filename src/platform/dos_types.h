// Plain DOS data shared by the platform layer and everything above it:
// attribute bits, error codes, packed dates and times, the find record and
// the country information.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace drav {

// DOS attribute bits.
enum : uint8_t {
    ATTR_READ_ONLY = 0x01,
    ATTR_HIDDEN = 0x02,
    ATTR_SYSTEM = 0x04,
    ATTR_VOLUME_LABEL = 0x08,
    ATTR_DIRECTORY = 0x10,
    ATTR_ARCHIVE = 0x20,
};

// DOS error codes as the INT 21h calls return them.
enum DosError : int {
    DOS_OK = 0,
    DOS_INVALID_FUNCTION = 1,
    DOS_FILE_NOT_FOUND = 2,
    DOS_PATH_NOT_FOUND = 3,
    DOS_TOO_MANY_OPEN_FILES = 4,
    DOS_ACCESS_DENIED = 5,
    DOS_INVALID_HANDLE = 6,
    DOS_INSUFFICIENT_MEMORY = 8,
    DOS_INVALID_DRIVE = 15,
    DOS_CURRENT_DIRECTORY = 16,  // attempt to remove the current directory
    DOS_NOT_SAME_DEVICE = 17,
    DOS_NO_MORE_FILES = 18,
    DOS_WRITE_PROTECT = 19,
    DOS_NOT_READY = 21,
    DOS_GENERAL_FAILURE = 31,
    DOS_SHARING_VIOLATION = 32,
    DOS_DISK_FULL = 39,  // the host's "no space" (DOS itself reports a short write)
    DOS_FILE_EXISTS = 80,
    DOS_CANNOT_MAKE = 82,
    DOS_FAIL_ON_INT24 = 83,  // extended error: the call failed through the critical-error handler
};

// Critical-error codes (what DOS hands the INT 24h handler).
enum : uint16_t {
    CRITICAL_WRITE_PROTECT = 0,
    CRITICAL_NOT_READY = 2,
    CRITICAL_GENERAL_FAILURE = 12,
};

// Packed DOS time and date.
inline uint16_t pack_dos_time(int hour, int minute, int second) {
    return static_cast<uint16_t>(hour * 2048 + minute * 32 + second / 2);
}
inline uint16_t pack_dos_date(int year, int month, int day) {
    if (year < 1980) return static_cast<uint16_t>(0 * 512 + 1 * 32 + 1);  // clamp: 1 Jan 1980
    if (year > 2107) return static_cast<uint16_t>(127 * 512 + 12 * 32 + 31);  // 31 Dec 2107
    return static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day);
}

struct DosDateTime {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int hundredths = 0;
};

// The state of one directory search, private to the platform that made it
// (the 21 reserved bytes of the DOS record).
struct DosSearch;

// The DOS find record: what find-first / find-next deliver for one entry.
struct DosFindRecord {
    std::shared_ptr<DosSearch> search;
    uint8_t attribute = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint64_t size = 0;  // 64-bit on the host
    std::string name;   // the entry's whole host name
    bool executable = false;  // a regular file the user may run (host permission bits)
    bool symbolic_link = false;  // the entry itself is a symbolic link (its other fields are its target's)
};

// Country information (INT 21h function 38h), the fields the shell uses.
struct CountryInfo {
    int date_format = 0;          // 0 month-day-year, 1 day-month-year, 2 year-month-day
    std::string date_separator = "-";
    std::string time_separator = ":";
    bool clock_24h = false;       // time format bit 0
};

// Free space of a drive (INT 21h function 36h), widened to 64 bits.
struct DiskSpace {
    uint64_t free_bytes = 0;
    uint64_t total_bytes = 0;
    uint32_t bytes_per_cluster = 0;
};

}  // namespace drav
