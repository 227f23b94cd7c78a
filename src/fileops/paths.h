// Small pieces of DOS path text the file operations share.
#pragma once

#include <string>

#include "platform/file_io.h"

namespace drav {

// The path with a backslash at its end (unless it already ends in one).
inline std::string with_backslash(const std::string& path) {
    return !path.empty() && path.back() == '\\' ? path : path + '\\';
}

// What follows the last backslash, or a drive's colon ("C:\DOCS\A.TXT" gives
// "A.TXT").
inline std::string last_component(const std::string& path) { return name_part(path); }

// The path that names an entry of the current directory by its host name:
// the name itself, or ".\name" for a name that would read as a drive and a
// name on it ("c:notes" is that file, not NOTES on drive C:). Empty for a
// name that no path can name: a backslash in it separates two components.
inline std::string entry_path(const std::string& name) {
    if (name.find('\\') != std::string::npos) return {};
    return name.size() >= 2 && name[1] == ':' ? ".\\" + name : name;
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
