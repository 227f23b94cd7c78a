// The wildcard matcher and its list form, the only matchers of the shell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace drav {

// 1 when name matches pattern ("?" any character, "#" a digit, "*" the rest
// of the current name part), else 0.
int wildcard_match(std::string_view name, std::string_view pattern);

// wildcard_match of a name as entries hold it (UTF-8) against a pattern
// typed in code page 437: the name is taken as the cells the panel shows
// for it, and letters match in either case, accented ones too, so CAF?.TXT
// and CAFÉ.TXT both find café.txt.
int wildcard_match_shown(std::string_view name, std::string_view pattern);

// The pattern rule of the readers that apply their pattern: "*.*" is every
// member, as in a DOS directory search (also names without a dot); any other
// pattern is matched by wildcard_match_shown (member names are UTF-8).
bool member_matches(std::string_view name, std::string_view pattern);

// true when name matches at least one pattern of list (patterns separated by
// blanks or semicolons).
bool pattern_list_match(std::string_view name, std::string_view list);

// Where the archive data begin in a self-extracting program file: 0 for an
// ordinary archive, -1 when the file cannot be opened.
class Platform;
int64_t sfx_data_offset(Platform& p, const std::string& path);

// The same, given the first bytes of the file (size of them; a DOS program
// header needs sfx_probe_size).
constexpr size_t sfx_probe_size = 28;
uint64_t sfx_offset_of(const uint8_t* first, size_t size);

}  // namespace drav
