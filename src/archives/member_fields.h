// Helpers the archive readers share to turn stored header fields into the
// member data the panel shows: names, comments, attributes and times.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace drav {

// The last part of a stored path: what follows the last separator. Trailing
// separators are dropped first, so a directory member "DOCS/OLD/" is "OLD".
std::string_view last_path_part(std::string_view path, std::string_view separators);

// Stored text (a name or a comment) as UTF-8. DOS archivers store CP437;
// archivers on a POSIX host store the bytes of the host's names, normally
// UTF-8, so for those (host_text) well-formed UTF-8 is taken as it is and
// anything else is read as CP437.
std::string stored_text_to_utf8(std::string_view raw, bool host_text);
// The same, into out (whose room is reused: a reader fills the same member
// fields for every member).
void assign_stored_text(std::string& out, std::string_view raw, bool host_text);

// Text stored by an archiver of a host other than DOS, that does not say
// how it is encoded: the host's bytes, taken as UTF-8 where they are valid
// UTF-8, else as Latin-1.
std::string host_text_to_utf8(std::string_view raw);

// Copies text into a fixed field of width bytes: at most max_chars bytes,
// the rest of the field filled with NULs.
inline void copy_field(char* field, size_t width, std::string_view text, size_t max_chars) {
    size_t n = std::min({text.size(), max_chars, width});
    std::memset(field, 0, width);
    if (n > 0) std::memcpy(field, text.data(), n);
}

// DOS attributes for a member stored with a POSIX mode: a directory is 0x10,
// anything else 0x20 (archive, as DOS archivers set it); a mode without the
// owner's write bit adds read-only 0x01. A name that begins with "." (the
// host's hidden files) adds hidden 0x02.
uint8_t attributes_from_unix_mode(uint32_t mode, std::string_view name);

// A POSIX time stamp (seconds since 1970-01-01 UTC) as DOS time and date,
// calendar taken in UTC; years outside 1980-2107 are clamped. (The readers
// show stamps in local time, through the platform.)
void unix_time_to_dos(int64_t seconds, uint16_t& time, uint16_t& date);

}  // namespace drav
