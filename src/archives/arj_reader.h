// ARJ directory reader: find-first / find-next over the members of an ARJ
// archive.
#pragma once

#include <cstdint>
#include <string>

#include "archives/archive_input.h"

namespace drav {

class Platform;
struct FindBlock;
struct ReaderStatus;

// The reader's own fields of the FindBlock, cleared by find-first.
struct ArjFindBlock {
    uint8_t attribute = 0;       // DOS attributes of the member
    uint8_t flags = 0;           // ARJ flags; bit 0: garbled (encrypted)
    uint16_t date = 0;           // DOS date
    uint16_t time = 0;           // DOS time
    uint32_t size = 0;           // original size
    uint32_t packed_size = 0;    // compressed size
    char name[14] = {};          // name without its path, at most 13 bytes, NUL-terminated
    uint64_t next_offset = 0;    // file offset of the next local file header
    char comment[30] = {};       // member comment, at most 29 bytes, line breaks as blanks
    ArchiveWindow window;        // header bytes read in one go
};

int arj_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                   const std::string& pattern, FindBlock& block, uint16_t attribute_mask);
int arj_find_next(Platform& p, ReaderStatus& status, FindBlock& block);

}  // namespace drav
