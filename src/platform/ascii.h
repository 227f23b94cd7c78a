// ASCII case folding: only a-z and A-Z change, every other byte (UTF-8 and
// code page 437 characters included) stays as it is, as DOS names compare.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace drav {

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string ascii_upper(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = ascii_upper(c);
    return s;
}

inline std::string ascii_lower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = ascii_lower(c);
    return s;
}

// The eight bytes of w with A-Z made a-z.
constexpr uint64_t ascii_lower8(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const uint64_t low7 = w & ~highs;
    // Per byte, its high bit: at least 'A', and above 'Z' (no carry crosses
    // a byte, as each holds at most 0x7F before the addition).
    const uint64_t from_a = low7 + (0x80 - 'A') * ones;
    const uint64_t past_z = low7 + (0x80 - 'Z' - 1) * ones;
    const uint64_t upper = (from_a ^ past_z) & ~w & highs;
    return w | (upper >> 2);  // 0x80 >> 2 is the case bit
}

// A-Z made a-z in the size bytes at text, eight at a time where there are.
inline void ascii_lower_in_place(char* text, size_t size) {
    if (size < 8) {
        for (size_t i = 0; i < size; ++i) text[i] = ascii_lower(text[i]);
        return;
    }
    uint64_t w;
    for (size_t i = 0; i + 8 < size; i += 8) {
        std::memcpy(&w, text + i, 8);
        w = ascii_lower8(w);
        std::memcpy(text + i, &w, 8);
    }
    // The last eight, overlapping bytes already done (they stay as they are).
    std::memcpy(&w, text + size - 8, 8);
    w = ascii_lower8(w);
    std::memcpy(text + size - 8, &w, 8);
}

// Equal when only the case of ASCII letters differs.
inline bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

}  // namespace drav
