// The help file: an index of 32-byte records from offset 0, then the texts.
//
//   offset 0   2 bytes   unused
//   offset 2  20 bytes   help key, NUL-terminated, matched without case
//   offset 22  4 bytes   file offset of the text (little-endian)
//   offset 26  4 bytes   length of the text
//   offset 30  2 bytes   first record only: number of records, itself included
//
// Inside a text: LF new line, FF page break, 0x01 / 0x04 / 0x05 / 0x0E /
// 0x13 switch to the Archives / Directory / Programs / Other files / Select
// bar colour, "~" toggles emphasis (Window highlight).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace drav {

constexpr size_t HELP_RECORD_SIZE = 32;
constexpr size_t HELP_KEY_SIZE = 20;  // with its NUL: keys of at most 19 characters

struct HelpEntry {
    std::string key;
    std::string text;
};

// The bytes of a help file holding the entries in order. Keys longer than 19
// characters are cut.
std::vector<uint8_t> build_help_file(const std::vector<HelpEntry>& entries);

// Parses the text source format of help/*.txt: a line "@@ key" starts an
// entry (the key is everything after "@@ ") (several "@@" lines in a row give the same text several keys); the
// lines up to the next "@@" are its text. In the text, "{a}" "{d}" "{p}"
// "{o}" "{s}" are the colour codes, "{n}" goes back to Window normal (two
// emphasis toggles, so it belongs outside a "~" pair), "{page}" on a line of its own is a page
// break, "{{" is a "{". Lines beginning with "#" before the first entry are
// comments. Errors go to `error` (with a line number); returns false then.
bool parse_help_source(const std::string& source, std::vector<HelpEntry>& out, std::string& error);

// The keys in a help file, in index order; false when the file is unreadable
// or its index is damaged.
bool read_help_keys(const std::string& path, std::vector<std::string>& keys);

}  // namespace drav
