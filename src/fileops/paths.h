// Small pieces of DOS path text the file operations share.
#pragma once

#include <string>

namespace drav {

// The path with a backslash at its end (unless it already ends in one).
inline std::string with_backslash(const std::string& path) {
    return !path.empty() && path.back() == '\\' ? path : path + '\\';
}

// What follows the last backslash or colon ("C:\DOCS\A.TXT" gives "A.TXT").
inline std::string last_component(const std::string& path) {
    size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The two names are equal when ASCII letters are compared without case.
inline bool same_name_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace drav
