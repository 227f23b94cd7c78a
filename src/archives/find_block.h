// The find-first / find-next contract shared by the plain directory and the
// four archive readers.
//
// A FindBlock is owned by the caller, initialised completely by a find-first
// and handed unchanged to each find-next. All of a reader's progress lives in
// the block; no file stays open between calls. After each successful call the
// caller reads the member data (name, attribute, time, date, size, encrypted
// flag, description) from the block's common fields.
//
// Every archive reader:
//   - returns 0 from find-first / find-next with a member in block.member,
//     nonzero when there is none, and leaves its status in its own field of
//     ReaderStatus: its end code after the last member of a sound archive, a
//     fault code otherwise;
//   - opens and closes the archive inside each call, and does work linear in
//     the archive's size over a whole listing, whatever the archive holds.
// Where the four differ (the pattern, the attribute mask, what find-next
// returns, the end code), their row of the reader table says how, in a
// ReaderContract.
#pragma once

#include <cstdint>
#include <string>

#include "archives/arc_reader.h"
#include "archives/arj_reader.h"
#include "archives/lzh_reader.h"
#include "archives/zip_reader.h"
#include "platform/dos_types.h"

namespace drav {

class Platform;

enum ArchiveKind : uint16_t {
    KIND_DIRECTORY = 0,
    KIND_ZIP = 1,
    KIND_LZH = 2,
    KIND_ARC = 3,  // ARC or PAK
    KIND_ARJ = 4,
};

// What one successful call delivers.
struct MemberData {
    std::string name;         // the member's name after its path, whole (UTF-8)
    std::string stored_name;  // the name as stored in the archive, path included, raw bytes
    uint8_t attribute = 0;    // DOS attribute bits
    uint16_t time = 0;        // DOS packed time
    uint16_t date = 0;        // DOS packed date
    uint64_t size = 0;        // original size
    uint64_t packed_size = 0; // compressed size
    uint8_t encrypted = 0;    // bit 0: encrypted
    std::string description;  // member comment, at most 29 characters (UTF-8)
};

struct FindBlock {
    // Common head.
    std::string archive_path;  // the path given to find-first
    std::string pattern;       // the pattern given to find-first
    MemberData member;
    // Kind 0: the DOS find record. Kinds 1-4: the reader's own fields.
    DosFindRecord dos;
    ZipFindBlock zip;
    LzhFindBlock lzh;
    ArcFindBlock arc;
    ArjFindBlock arj;
};

// Each reader leaves the outcome of its latest call in its own status.
struct ReaderStatus {
    uint16_t zip_status = 0;
    uint16_t lzh_status = 0;
    uint16_t arc_status = 0;
    uint16_t arj_status = 0;
};

// Status codes.
enum : uint16_t {
    ZIP_OK = 0, ZIP_UNREADABLE = 1, ZIP_NO_MEMORY = 2, ZIP_NO_END_RECORD = 3,
    ZIP_SPANNED = 4, ZIP_BAD_DIRECTORY = 5, ZIP_END = 6,
    LZH_OK = 0, LZH_UNREADABLE = 1, LZH_BAD_HEADER = 2, LZH_END = 3,
    ARC_OK = 0, ARC_COUNT_DONE = 1, ARC_NO_MARKER = 2, ARC_END = 3,
    ARJ_OK = 0, ARJ_UNREADABLE = 1, ARJ_BAD_HEADER = 2, ARJ_END = 3, ARJ_NO_MEMORY = 4,
    ARJ_BAD_MAIN_HEADER = 5,
};

// What a reader does with the pattern given to find-first.
enum class PatternRule : uint8_t {
    stored,   // kept in the block only: every member is delivered
    applied,  // only members for which member_matches(name, pattern) holds
              // ("*.*" is every member, as in a DOS directory search)
};
// What a reader does with the attribute mask given to find-first.
enum class MaskRule : uint8_t {
    ignored,
    // find-first skips members whose attribute is nonzero and shares no bit
    // with the mask; find-next delivers every member.
    first_member,
};
// The nonzero result of find-next.
enum class NextResult : uint8_t {
    minus_one,    // -1
    status_code,  // the reader's status code itself (find-first: -1 when
                  // the archive's main header fails, else find-next's)
};
struct ReaderContract {
    PatternRule pattern = PatternRule::stored;
    MaskRule mask = MaskRule::ignored;
    NextResult next_result = NextResult::minus_one;
    uint16_t end_status = 0;  // the status after the last member of a sound archive
};

using FindFirstFn = int (*)(Platform& p, ReaderStatus& status, const std::string& archive_path,
                            const std::string& pattern, FindBlock& block, uint16_t attribute_mask);
using FindNextFn = int (*)(Platform& p, ReaderStatus& status, FindBlock& block);

// One row of the dispatch table, indexed by ArchiveKind.
struct ReaderPair {
    FindFirstFn find_first;  // null: no reader for this kind
    FindNextFn find_next;
    uint16_t ReaderStatus::*status;  // null for the directory
    ReaderContract contract;         // archive readers (the directory follows the DOS search)
};

// The find pair of a kind (KIND_DIRECTORY uses the platform's search).
const ReaderPair& reader_pair(ArchiveKind kind);

}  // namespace drav
