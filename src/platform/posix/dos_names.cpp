#include "platform/posix/dos_names.h"

namespace drav {

namespace {

bool only_wild(std::string_view p) {
    for (char c : p)
        if (c != '*' && c != '?' && c != '.') return false;
    return true;
}

}  // namespace

std::vector<std::string> split_components(std::string_view path) {
    std::vector<std::string> parts;
    parts.reserve(path.size() / 2 + 1);  // the most a path can have: one allocation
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

// Matches pattern[pi..] against name[ni..]. A "*" and a "?" at the end of a
// name part try several ways on; each (pi, ni) that failed once is
// remembered, so many "*" against a long name cost at most one try per
// pair instead of a number of tries that grows as the name's length to the
// power of the stars.
struct SearchMatcher {
    std::string_view pattern, name;
    bool name_has_dot;  // only a name without an extension matches "FOO.*" ~ "FOO"
    std::vector<bool> failed;

    SearchMatcher(std::string_view p, std::string_view n)
        : pattern(p), name(n), name_has_dot(n.find('.') != std::string_view::npos),
          failed((p.size() + 1) * (n.size() + 1), false) {}

    bool rest(size_t pi, size_t ni) {
        size_t state = pi * (name.size() + 1) + ni;
        if (failed[state]) return false;
        if (walk(pi, ni)) return true;
        failed[state] = true;
        return false;
    }

    bool walk(size_t pi, size_t ni) {
        while (pi < pattern.size()) {
            char c = pattern[pi];
            if (c == '*') {
                for (size_t k = ni; k <= name.size(); ++k)
                    if (rest(pi + 1, k)) return true;
                return false;
            }
            if (ni == name.size()) {
                // Trailing "?" and "*" match nothing ("A???" ~ "A"); an
                // extension part only when the name has no extension.
                std::string_view p = pattern.substr(pi);
                return only_wild(p) && (!name_has_dot || p.find('.') == std::string_view::npos);
            }
            if (c == '?') {
                // At the end of a name part "?" may also match nothing.
                if (name[ni] == '.' && rest(pi + 1, ni)) return true;
            } else if (ascii_upper(c) != ascii_upper(name[ni])) {
                return false;
            }
            ++pi;
            ++ni;
        }
        return ni == name.size();
    }
};

}  // namespace

bool search_match(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;  // every listing asks this; no table needed
    return SearchMatcher(pattern, name).rest(0, 0);
}

}  // namespace drav
