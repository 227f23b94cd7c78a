// LZH directory reader: find-first / find-next over the members of an LZH
// archive (header levels 0, 1 and 2).
#pragma once

#include <cstdint>
#include <string>

#include "archives/archive_input.h"

namespace drav {

class Platform;
struct FindBlock;
struct ReaderStatus;

// The reader's own fields of the FindBlock.
struct LzhFindBlock {
    uint8_t attribute = 0;      // DOS attributes of the member
    uint16_t time = 0;          // DOS time
    uint16_t date = 0;          // DOS date
    uint32_t size = 0;          // original size
    uint32_t packed_size = 0;   // compressed size
    char name[14] = {};         // member name, at most 13 bytes, NUL-terminated
    uint64_t next_offset = 0;   // file offset of the next member header
    ArchiveWindow window;       // header bytes read in one go
};

int lzh_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                   const std::string& pattern, FindBlock& block, uint16_t attribute_mask);
int lzh_find_next(Platform& p, ReaderStatus& status, FindBlock& block);

}  // namespace drav
