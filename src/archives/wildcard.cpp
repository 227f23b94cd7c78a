// The wildcard matcher of the shell and the self-extracting program probe.
//
// wildcard_match walks two cursors: "?" takes any character, "#" a digit
// (or "#" itself), "*" the rest of the current name part, that is up to the
// next "." or the end. Letters compare without regard to case (a-z only).
//
// Host names may hold more than one dot ("backup.2024.zip"). When a "*" is
// followed in the pattern by k dots and the rest of the name holds more than
// k, the "*" also swallows the surplus dots, stopping at the dot that leaves
// exactly k of them: "*.ZIP" matches "my.data.zip" and "*.*" matches "a.b.c",
// while "*.ZIP" still does not match "DATA.ZIP.OLD" and "*" alone still does
// not match "READ.ME". A "*" that ends a pattern with a dot before it takes
// the rest of the name: "README.*" matches "README.a.b".
#include "archives/wildcard.h"

#include <algorithm>
#include <string_view>

#include "archives/archive_input.h"
#include "archives/le_bytes.h"
#include "platform/ascii.h"
#include "platform/cp437.h"

namespace drav {

namespace {

constexpr uint8_t UNSHOWN_CELL = 0xA8;  // ¿, for a character code page 437 lacks

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where a "*" met at name[n] leaves the name cursor; rest_of_pattern is
// what follows the "*".
size_t star_end(std::string_view name, size_t n, std::string_view pattern, size_t rest_of_pattern) {
    auto pattern_dots = std::count(pattern.begin() + static_cast<std::ptrdiff_t>(rest_of_pattern), pattern.end(), '.');
    auto name_dots = std::count(name.begin() + static_cast<std::ptrdiff_t>(n), name.end(), '.');
    if (pattern_dots >= 1 && name_dots > pattern_dots) {
        // Cross the surplus dots: stop on the dot after which pattern_dots - 1
        // dots remain.
        auto to_cross = name_dots - pattern_dots;
        while (n < name.size()) {
            if (name[n] == '.') {
                if (to_cross == 0) break;
                --to_cross;
            }
            ++n;
        }
        return n;
    }
    // A "*" that ends a pattern with a dot before it ("README.*",
    // "README.A*") takes the rest of the name, dots included, as the
    // directory search does.
    if (rest_of_pattern == pattern.size() && pattern.find('.') < rest_of_pattern) return name.size();
    while (n < name.size() && name[n] != '.') ++n;
    return n;
}
int match(std::string_view name, std::string_view pattern) {
    size_t n = 0;
    size_t p = 0;
    while (n < name.size() && p < pattern.size()) {
        char nc = name[n];
        char pc = pattern[p];
        if (ascii_upper(nc) == ascii_upper(pc) || pc == '?') {
            ++n;
            ++p;
        } else if (pc == '*') {
            n = star_end(name, n, pattern, p + 1);
            ++p;
        } else if (pc == '#') {
            if (!is_digit(nc) && nc != '#') return 0;
            ++n;
            ++p;
        } else {
            return 0;
        }
    }
    // Both texts must be used up (their terminating NULs compare equal).
    return n == name.size() && p == pattern.size() ? 1 : 0;
}

}  // namespace

int wildcard_match(std::string_view name, std::string_view pattern) { return match(name, pattern); }

int wildcard_match_shown(std::string_view name, std::string_view pattern) {
    // An ASCII name (nearly every name) is its own cells, and no accented
    // pattern letter can match it.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return match(name, pattern);
    return match(cp437_upper(utf8_to_cp437(name, UNSHOWN_CELL)), cp437_upper(std::string(pattern)));
}

bool member_matches(std::string_view name, std::string_view pattern) {
    return pattern == "*.*" || wildcard_match_shown(name, pattern) != 0;
}

bool pattern_list_match(std::string_view name, std::string_view list) {
    std::string_view pieces(list);
    size_t start = 0;
    while (start < pieces.size()) {
        size_t end = pieces.find_first_of(" ;", start);
        if (end == std::string_view::npos) end = pieces.size();
        if (match(name, pieces.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

int64_t sfx_data_offset(Platform& p, const std::string& path) {
    ArchiveFile file(p);
    if (!file.open(path)) return -1;
    uint8_t header[sfx_probe_size] = {};
    size_t got = file.read_at(0, header, sizeof header);
    return static_cast<int64_t>(sfx_offset_of(header, got));
}

uint64_t sfx_offset_of(const uint8_t* first, size_t size) {
    if (size < sfx_probe_size) return 0;
    bool program = (first[0] == 'M' && first[1] == 'Z') || (first[0] == 'Z' && first[1] == 'M');
    if (!program) return 0;
    uint16_t last_page = le16(first + 2);
    uint16_t pages = le16(first + 4);
    // A header that counts no pages describes no program part at all.
    if (pages == 0) return 0;
    return (static_cast<uint64_t>(pages) - 1) * 512 + (last_page == 0 ? 512 : last_page);
}

}  // namespace drav
