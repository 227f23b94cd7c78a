// ASCII case folding: only a-z and A-Z change, every other byte (UTF-8 and
// code page 437 characters included) stays as it is, as DOS names compare.
#pragma once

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

// Equal when only the case of ASCII letters differs.
inline bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

}  // namespace drav
