// ARC and PAK directory reader: find-first / find-next over the members of an
// ARC archive, with the member comments of the PAK extension records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "archives/archive_input.h"

namespace drav {

class Platform;
struct FindBlock;
struct ReaderStatus;

// PAK comments by member number (1-based), each cut to 29 bytes.
using PakComments = std::unordered_map<uint32_t, std::string>;

// The reader's own fields of the FindBlock. Offsets are 64 bits and the
// member counters 32 bits wide, so no count or offset wraps around.
struct ArcFindBlock {
    uint8_t attribute = 0;           // always 0: ARC headers carry no attributes
    uint16_t time = 0;               // DOS time
    uint16_t date = 0;               // DOS date
    uint32_t size = 0;               // original size
    uint32_t packed_size = 0;        // compressed size
    char name[14] = {};              // member name, NUL-terminated
    uint64_t next_offset = 0;        // file offset of the next member header
    uint32_t member_number = 0;      // 1-based number of the member read last
    uint32_t member_count = 0;       // member headers found by the counting pass
    uint64_t extension_offset = 0;   // first PAK extension record; 0 without an end header
    char comment[30] = {};           // PAK comment of the member read last
    ArchiveWindow window;            // header bytes read in one go
    std::shared_ptr<const PakComments> comments;  // collected by find-first; null: none
};

int arc_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                   const std::string& pattern, FindBlock& block, uint16_t attribute_mask);
int arc_find_next(Platform& p, ReaderStatus& status, FindBlock& block);

}  // namespace drav
