// A DOS path fitted into the columns a status line has for it.
#pragma once

#include <cstddef>
#include <string>

namespace drav {

// "X:\...\tail" in at most `room` cells, the tail beginning at a backslash
// where one is in reach; a path that fits is returned unchanged.
std::string shorten_from_left(const std::string& where, size_t room);

}  // namespace drav
