// The dispatch table of find pairs, indexed by ArchiveKind.
#include "archives/find_block.h"
#include "archives/directory_reader.h"

namespace drav {

namespace {
using enum PatternRule;
using enum MaskRule;
using enum NextResult;
// Rows follow ArchiveKind order. The directory row has no status member and default rules.
const ReaderPair table[] = {
    {dir_find_first, dir_find_next, nullptr, {}},
    {zip_find_first, zip_find_next, &ReaderStatus::zip_status, {stored, ignored, minus_one, ZIP_END}},
    {lzh_find_first, lzh_find_next, &ReaderStatus::lzh_status, {applied, first_member, minus_one, LZH_END}},
    {arc_find_first, arc_find_next, &ReaderStatus::arc_status, {applied, ignored, minus_one, ARC_COUNT_DONE}},
    {arj_find_first, arj_find_next, &ReaderStatus::arj_status, {stored, ignored, status_code, ARJ_END}},
};
}  // namespace

const ReaderPair& reader_pair(ArchiveKind kind) {
    // Any kind past KIND_ARJ gets the directory reader's row.
    return kind <= KIND_ARJ ? table[kind] : table[0];
}

}  // namespace drav
