// ZIP directory reader: find-first / find-next over the members of a ZIP
// archive, read from its central directory.
#pragma once

#include <cstdint>
#include <string>

#include "archives/archive_input.h"

namespace drav {

class Platform;
struct FindBlock;
struct ReaderStatus;

// The reader's own fields of the FindBlock. Offsets, sizes and the entry
// counters are 64 bits wide so that Zip64 archives are listed whole.
struct ZipFindBlock {
    uint64_t next_offset = 0;      // file offset of the next central file header
    uint8_t attribute = 0;         // DOS attributes of the member
    uint16_t time = 0;             // last mod file time (DOS)
    uint16_t date = 0;             // last mod file date (DOS)
    uint64_t size = 0;             // uncompressed size
    uint64_t packed_size = 0;      // compressed size
    char name[14] = {};            // name after its last slash, up to 14 bytes, NUL-padded
    char comment[30] = {};         // first 29 bytes of the member comment, NUL-terminated
    uint8_t flag = 0;              // low byte of the general purpose flag; bit 0: encrypted
    uint64_t total_entries = 0;    // from the end record
    uint64_t entries_delivered = 0;
    // Central directory bytes read in one go. It only saves reads: the
    // offsets and counters above decide what each call delivers.
    ArchiveWindow window;
};

int zip_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                   const std::string& pattern, FindBlock& block, uint16_t attribute_mask);
int zip_find_next(Platform& p, ReaderStatus& status, FindBlock& block);

}  // namespace drav
