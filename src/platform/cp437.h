// Code page 437, the character set of the DOS screen and of names stored in
// DOS archives, and its conversion to and from UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace drav {

// The Unicode character of every CP437 code, as the screen shows it: 0x01-0x1F
// and 0x7F are the glyphs (smileys, card suits, arrows, the house), 0x80-0xFF
// the accented letters, line-drawing and block characters. Code 0 is U+0000;
// a screen cell holding it is shown blank.
extern const char32_t cp437_unicode[256];

// CP437 bytes to UTF-8, every byte through the table above (a NUL byte
// becomes U+0000).
std::string cp437_to_utf8(std::string_view cp437);
// Appends the UTF-8 form of CP437 bytes.
void append_cp437_as_utf8(std::string& out, std::string_view cp437);
// The same, written at to, which has room for 3 * cp437.size() + 1 bytes;
// returns the end.
char* write_cp437_as_utf8(char* to, std::string_view cp437);

// The CP437 code of a Unicode character, or replacement (by default 0) when
// CP437 has none. ASCII 0x20-0x7E maps to itself.
uint8_t unicode_to_cp437(char32_t c, uint8_t replacement = 0);

// UTF-8 to CP437: each character through unicode_to_cp437; a byte that is
// not part of valid UTF-8 becomes replacement.
std::string utf8_to_cp437(std::string_view utf8, uint8_t replacement);

// The capital of a CP437 letter where code page 437 has one (a-z, and the
// accented pairs such as ä/Ä, é/É, ñ/Ñ); any other code unchanged.
uint8_t cp437_upper(uint8_t code);
// A text of CP437 cells with every letter through cp437_upper.
std::string cp437_upper(std::string cells);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view text);

// Text of a file DOS tools may have written (a DESCRIPT.ION line): UTF-8 as
// it is, anything else read as code page 437 and given in UTF-8, kept in
// scratch.
std::string_view dos_text_as_utf8(std::string_view text, std::string& scratch);
// Printable ASCII only (0x20-0x7E): text that reads the same in code page
// 437, Latin-1 and UTF-8.
bool is_printable_ascii(std::string_view text);

// Appends the UTF-8 form of c.
void append_utf8(std::string& out, char32_t c);

// Decodes one character at text[pos], advancing pos; returns false (and
// advances by one byte) when the bytes there are not valid UTF-8.
bool decode_utf8(std::string_view text, size_t& pos, char32_t& c);

// The first max_chars characters of UTF-8 text, never cutting a character
// in two; a byte that is not valid UTF-8 counts as one character, as it
// takes one column on the screen.
std::string cut_utf8(std::string_view text, size_t max_chars);
// The same, as a view into text.
std::string_view cut_utf8_view(std::string_view text, size_t max_chars);

}  // namespace drav
