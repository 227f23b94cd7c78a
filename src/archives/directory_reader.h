// The find pair of a plain directory: the platform's DOS search, with the
// delivered entry copied into the block's member data.
#pragma once

#include <cstdint>
#include <string>

namespace drav {

class Platform;
struct FindBlock;
struct ReaderStatus;

// directory: the directory to search ("" for the current one).
int dir_find_first(Platform& p, ReaderStatus& status, const std::string& directory,
                   const std::string& pattern, FindBlock& block, uint16_t attribute_mask);
int dir_find_next(Platform& p, ReaderStatus& status, FindBlock& block);

}  // namespace drav
