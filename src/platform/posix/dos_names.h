// Name and path-text helpers of the POSIX platform: splitting DOS paths into components, and the DOS directory-search
// wildcard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii.h"

namespace drav {

// Splits on "\" and "/", dropping empty parts.
std::vector<std::string> split_components(std::string_view path);

// The DOS directory-search match: "?" is any one character (or none at the
// end of a name part), "*" the rest of the name part; the name and pattern
// are compared ignoring ASCII case. "*.*" and "*" match every name, also
// names without a dot and names with several dots.
bool search_match(std::string_view pattern, std::string_view name);

}  // namespace drav
