// ARJ directory reader: find-first / find-next over the members of a ARJ archive.
#pragma once

#include <cstdint>
#include <string>

namespace drav {

class Platform;
struct FindBlock;
struct ReaderStatus;

// The reader's own fields of the FindBlock.
struct ArjFindBlock {
    uint64_t next_offset = 0;  // file offset of the next header
};

int arj_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                    const std::string& pattern, FindBlock& block, uint16_t attribute_mask);
int arj_find_next(Platform& p, ReaderStatus& status, FindBlock& block);

}  // namespace drav
