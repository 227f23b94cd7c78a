#include "platform/posix/dos_names.h"

namespace drav {

namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool only_wild(std::string_view p) {
    for (char c : p)
        if (c != '*' && c != '?' && c != '.') return false;
    return true;
}

}  // namespace

bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = fold(c);
    return out;
}

std::vector<std::string> split_components(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (i > start) parts.emplace_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

namespace {

// name_has_dot: the whole name has an extension. Only a name without one
// matches a pattern's extension part against nothing ("FOO.*" ~ "FOO").
bool match_rest(std::string_view p, std::string_view n, bool name_has_dot) {
    while (!p.empty()) {
        char c = p[0];
        if (c == '*') {
            p.remove_prefix(1);
            for (size_t k = 0; k <= n.size(); ++k)
                if (match_rest(p, n.substr(k), name_has_dot)) return true;
            return false;
        }
        if (n.empty()) {
            // Trailing "?" and "*" match nothing ("A???" ~ "A"); an extension
            // part only when the name has no extension.
            return only_wild(p) && (!name_has_dot || p.find('.') == std::string_view::npos);
        }
        if (c == '?') {
            // At the end of a name part "?" may also match nothing.
            if (n[0] == '.' && match_rest(p.substr(1), n, name_has_dot)) return true;
        } else if (fold(c) != fold(n[0])) {
            return false;
        }
        p.remove_prefix(1);
        n.remove_prefix(1);
    }
    return n.empty();
}

}  // namespace

bool search_match(std::string_view pattern, std::string_view name) {
    return match_rest(pattern, name, name.find('.') != std::string_view::npos);
}

}  // namespace drav
