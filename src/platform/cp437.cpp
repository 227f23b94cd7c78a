/*
 * Converts text between code page 437 cells and UTF-8. A 256-entry table gives each code its
 * Unicode character, and a table built on first use caches each code's UTF-8 bytes. The converters
 * copy printable ASCII unchanged, eight bytes at a time where they can, and send every other byte
 * through the tables. decode_utf8 is the shared decoder for validation, cutting and conversion
 * back to cells. It steps exactly one byte past anything it rejects, so every loop over it keeps
 * moving.
 */
#include "platform/cp437.h"

#include <cstdint>
#include <cstring>

namespace drav {

// Indexed by code. Codes 0x20-0x7E map to themselves, which every ASCII fast path below depends
// on.
const char32_t cp437_unicode[256] = {
    U'\x0000', U'\x263A', U'\x263B', U'\x2665', U'\x2666', U'\x2663', U'\x2660', U'\x2022',  // 00
    U'\x25D8', U'\x25CB', U'\x25D9', U'\x2642', U'\x2640', U'\x266A', U'\x266B', U'\x263C',  // 08
    U'\x25BA', U'\x25C4', U'\x2195', U'\x203C', U'\x00B6', U'\x00A7', U'\x25AC', U'\x21A8',  // 10
    U'\x2191', U'\x2193', U'\x2192', U'\x2190', U'\x221F', U'\x2194', U'\x25B2', U'\x25BC',  // 18
    U'\x0020', U'\x0021', U'\x0022', U'\x0023', U'\x0024', U'\x0025', U'\x0026', U'\x0027',  // 20
    U'\x0028', U'\x0029', U'\x002A', U'\x002B', U'\x002C', U'\x002D', U'\x002E', U'\x002F',  // 28
    U'\x0030', U'\x0031', U'\x0032', U'\x0033', U'\x0034', U'\x0035', U'\x0036', U'\x0037',  // 30
    U'\x0038', U'\x0039', U'\x003A', U'\x003B', U'\x003C', U'\x003D', U'\x003E', U'\x003F',  // 38
    U'\x0040', U'\x0041', U'\x0042', U'\x0043', U'\x0044', U'\x0045', U'\x0046', U'\x0047',  // 40
    U'\x0048', U'\x0049', U'\x004A', U'\x004B', U'\x004C', U'\x004D', U'\x004E', U'\x004F',  // 48
    U'\x0050', U'\x0051', U'\x0052', U'\x0053', U'\x0054', U'\x0055', U'\x0056', U'\x0057',  // 50
    U'\x0058', U'\x0059', U'\x005A', U'\x005B', U'\x005C', U'\x005D', U'\x005E', U'\x005F',  // 58
    U'\x0060', U'\x0061', U'\x0062', U'\x0063', U'\x0064', U'\x0065', U'\x0066', U'\x0067',  // 60
    U'\x0068', U'\x0069', U'\x006A', U'\x006B', U'\x006C', U'\x006D', U'\x006E', U'\x006F',  // 68
    U'\x0070', U'\x0071', U'\x0072', U'\x0073', U'\x0074', U'\x0075', U'\x0076', U'\x0077',  // 70
    U'\x0078', U'\x0079', U'\x007A', U'\x007B', U'\x007C', U'\x007D', U'\x007E', U'\x2302',  // 78
    U'\x00C7', U'\x00FC', U'\x00E9', U'\x00E2', U'\x00E4', U'\x00E0', U'\x00E5', U'\x00E7',  // 80
    U'\x00EA', U'\x00EB', U'\x00E8', U'\x00EF', U'\x00EE', U'\x00EC', U'\x00C4', U'\x00C5',  // 88
    U'\x00C9', U'\x00E6', U'\x00C6', U'\x00F4', U'\x00F6', U'\x00F2', U'\x00FB', U'\x00F9',  // 90
    U'\x00FF', U'\x00D6', U'\x00DC', U'\x00A2', U'\x00A3', U'\x00A5', U'\x20A7', U'\x0192',  // 98
    U'\x00E1', U'\x00ED', U'\x00F3', U'\x00FA', U'\x00F1', U'\x00D1', U'\x00AA', U'\x00BA',  // A0
    U'\x00BF', U'\x2310', U'\x00AC', U'\x00BD', U'\x00BC', U'\x00A1', U'\x00AB', U'\x00BB',  // A8
    U'\x2591', U'\x2592', U'\x2593', U'\x2502', U'\x2524', U'\x2561', U'\x2562', U'\x2556',  // B0
    U'\x2555', U'\x2563', U'\x2551', U'\x2557', U'\x255D', U'\x255C', U'\x255B', U'\x2510',  // B8
    U'\x2514', U'\x2534', U'\x252C', U'\x251C', U'\x2500', U'\x253C', U'\x255E', U'\x255F',  // C0
    U'\x255A', U'\x2554', U'\x2569', U'\x2566', U'\x2560', U'\x2550', U'\x256C', U'\x2567',  // C8
    U'\x2568', U'\x2564', U'\x2565', U'\x2559', U'\x2558', U'\x2552', U'\x2553', U'\x256B',  // D0
    U'\x256A', U'\x2518', U'\x250C', U'\x2588', U'\x2584', U'\x258C', U'\x2590', U'\x2580',  // D8
    U'\x03B1', U'\x00DF', U'\x0393', U'\x03C0', U'\x03A3', U'\x03C3', U'\x00B5', U'\x03C4',  // E0
    U'\x03A6', U'\x0398', U'\x03A9', U'\x03B4', U'\x221E', U'\x03C6', U'\x03B5', U'\x2229',  // E8
    U'\x2261', U'\x00B1', U'\x2265', U'\x2264', U'\x2320', U'\x2321', U'\x00F7', U'\x2248',  // F0
    U'\x00B0', U'\x2219', U'\x00B7', U'\x221A', U'\x207F', U'\x00B2', U'\x25A0', U'\x00A0',  // F8
};

namespace {

// The UTF-8 bytes of every code, worked out once.
struct Utf8Table {
    // Each code's UTF-8 form, with room for four bytes; only the first length[i] bytes count.
    char bytes[256][4];
    uint8_t length[256];
    // Encodes each code once with append_utf8, so converting never encodes again.
    Utf8Table() {
        for (int i = 0; i < 256; ++i) {
            std::string u;
            append_utf8(u, cp437_unicode[i]);
            length[i] = static_cast<uint8_t>(u.size());
            u.copy(bytes[i], u.size());
        }
    }
};

// A function-local static, so it is built on the first call and shared by every call after it.
const Utf8Table& utf8_table() {
    static const Utf8Table table;
    return table;
}

}  // namespace

namespace {

// ones puts 1 in every byte and highs sets every byte's top bit, for the per-byte tests that
// follow.
constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;

// The bytes of w that are not printable ASCII (0x20-0x7E, the same in both
// codes) have their high bit set in the result. The lowest byte flagged is
// always one of them (a byte above it may be flagged wrongly), so the
// result is 0 exactly when all eight are printable.
uint64_t unprintable_bytes(uint64_t w) {
    // A byte below 0x20 borrows when 0x20 is taken away and so gets its top bit, e.g. 0x1F becomes
    // 0xFF; & ~w drops bytes that had the top bit already. A borrow can reach the byte above,
    // which is why only the lowest flag is sure.
    uint64_t below_blank = (w - 0x20 * ones) & ~w & highs;
    uint64_t x = w ^ (0x7F * ones);
    // x is zero exactly where w holds 0x7F; the zero-byte test (x - ones) & ~x flags those bytes.
    uint64_t delete_code = (x - ones) & ~x & highs;
    // Bytes 0x80 and up are flagged by their own top bit.
    return (w & highs) | below_blank | delete_code;
}

// memcpy reads eight bytes at any alignment.
uint64_t load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

}  // namespace

void append_cp437_as_utf8(std::string& out, std::string_view cp437) {
    // Written into room for the longest form, cut back after.
    const size_t start = out.size();
    // No code needs more than three UTF-8 bytes in this table, and convert writes four, hence
    // three per cell plus one spare.
    out.resize(start + cp437.size() * 3 + 1);
    // Cuts the string back to the end the writer returns.
    out.resize(static_cast<size_t>(write_cp437_as_utf8(out.data() + start, cp437) - out.data()));
}

char* write_cp437_as_utf8(char* to, std::string_view cp437) {
    const Utf8Table& t = utf8_table();
    const char* from = cp437.data();
    const char* end = from + cp437.size();
    // Copies all four table bytes but moves on only by the real length; the next write covers the
    // rest.
    auto convert = [&t](char*& to, unsigned char c) {
        std::memcpy(to, t.bytes[c], 4);  // the spare byte of the room covers a short form
        to += t.length[c];
    };
    // Printable ASCII is the same in both: eight bytes at a time, copied
    // whole and kept up to the first byte that needs the table. With eight
    // bytes still to read the room left is at least 25 bytes.
    while (end - from >= 8) {
        uint64_t w = load8(from);
        std::memcpy(to, &w, 8);
        uint64_t bad = unprintable_bytes(w);
        if (bad == 0) {
            to += 8;
            from += 8;
            continue;
        }
        // ctz counts the bits below the lowest flagged byte, and dividing by eight gives how many
        // bytes before it are plain. For example, a first flag on bit 23 gives 2.
        size_t plain = static_cast<size_t>(__builtin_ctzll(bad)) / 8;
        to += plain;
        from += plain;
        // Only that one byte is converted here; the bytes already copied after it are written over
        // on the next pass.
        convert(to, static_cast<unsigned char>(*from++));
    }
    // Fewer than eight bytes are left, so they are taken one at a time.
    while (from < end) {
        unsigned char c = static_cast<unsigned char>(*from++);
        if (c >= 0x20 && c < 0x7F)
            *to++ = static_cast<char>(c);
        else
            convert(to, c);
    }
    return to;
}

std::string cp437_to_utf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() + 8);
    append_cp437_as_utf8(out, cp437);
    return out;
}

// A linear search that returns the first matching index. Control characters other than NUL are not
// in the table and give replacement.
uint8_t unicode_to_cp437(char32_t c, uint8_t replacement) {
    if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
    for (int i = 0; i < 256; ++i) {
        if (cp437_unicode[i] == c) return static_cast<uint8_t>(i);
    }
    return replacement;
}

// Printable ASCII runs are copied as they are. Each other sequence is decoded and mapped, and a
// byte that fails to decode becomes one replacement byte.
std::string utf8_to_cp437(std::string_view utf8, uint8_t replacement) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t run = pos;
        while (run < utf8.size() && utf8[run] >= 0x20 && utf8[run] < 0x7F) ++run;
        out.append(utf8.data() + pos, run - pos);
        if ((pos = run) == utf8.size()) break;
        char32_t c = 0;
        if (decode_utf8(utf8, pos, c)) {
            out += static_cast<char>(unicode_to_cp437(c, replacement));
        } else {
            out += static_cast<char>(replacement);
        }
    }
    return out;
}

// Standard UTF-8 by range, e.g. U+00E9 gives 0xC3 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Needs pos < text.size(). On success pos moves past the whole sequence; on failure it moves one
// byte.
bool decode_utf8(std::string_view text, size_t& pos, char32_t& c) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    // The continuation bytes must fit: "\xC3" alone at the end has pos 0 and extra 1 against size
    // 1, so it fails.
    if (pos + extra >= text.size()) {
        ++pos;
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        value = (value << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return false;
    }
    c = value;
    pos += extra + 1;
    return true;
}

// True for an empty text.
bool is_printable_ascii(std::string_view text) {
    const char* p = text.data();
    const size_t n = text.size();
    // The word test gives 0 only when all eight bytes are printable, so its unsure upper flags
    // cannot change the answer.
    if (n >= 8) {
        // Whole words, the last one overlapping the one before it.
        for (size_t i = 0; i + 8 < n; i += 8)
            if (unprintable_bytes(load8(p + i))) return false;
        // For n = 12 the words start at 0 and 4; for n = 8 the loop does not run and only this
        // word is tested.
        return unprintable_bytes(load8(p + n - 8)) == 0;
    }
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) < 0x20 || static_cast<unsigned char>(p[i]) >= 0x7F) return false;
    return true;
}

bool is_valid_utf8(std::string_view text) {
    size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;  // ASCII: valid as it is
        } else if (!decode_utf8(text, pos, c)) {
            return false;
        }
    }
    return true;
}

std::string cut_utf8(std::string_view text, size_t max_chars) { return std::string(cut_utf8_view(text, max_chars)); }

// A byte that fails to decode counts as one character.
std::string_view cut_utf8_view(std::string_view text, size_t max_chars) {
    if (text.size() <= max_chars) return text;  // never more characters than bytes
    size_t pos = 0;
    char32_t c = 0;
    // Stops after max_chars characters or at the end of the text, whichever comes first.
    for (size_t chars = 0; pos < text.size() && chars < max_chars; ++chars) decode_utf8(text, pos, c);
    return text.substr(0, pos);
}

uint8_t cp437_upper(uint8_t code) {
    // Other codes, e.g. 0xA0, come back unchanged unless they appear in pairs.
    if (code >= 'a' && code <= 'z') return static_cast<uint8_t>(code - 32);
    // The small letters whose capitals code page 437 holds.
    static const uint8_t pairs[][2] = {{0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
                                       {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};
    for (const auto& pair : pairs)
        if (code == pair[0]) return pair[1];
    return code;
}

std::string cp437_upper(std::string cells) {
    for (char& c : cells) c = static_cast<char>(cp437_upper(static_cast<uint8_t>(c)));
    return cells;
}

// The view returned may point into scratch, so scratch must outlive it. Text that is not valid
// UTF-8 is read as code page 437 cells.
std::string_view dos_text_as_utf8(std::string_view text, std::string& scratch) {
    if (is_valid_utf8(text)) return text;
    scratch = cp437_to_utf8(text);
    return scratch;
}

}  // namespace drav
