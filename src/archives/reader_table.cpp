// The dispatch table of find pairs, indexed by ArchiveKind.
#include "archives/find_block.h"
#include "archives/directory_reader.h"

namespace drav {

namespace {
const ReaderPair table[] = {
    {dir_find_first, dir_find_next, nullptr},
    {zip_find_first, zip_find_next, &ReaderStatus::zip_status},
    {lzh_find_first, lzh_find_next, &ReaderStatus::lzh_status},
    {arc_find_first, arc_find_next, &ReaderStatus::arc_status},
    {arj_find_first, arj_find_next, &ReaderStatus::arj_status},
};
}  // namespace

const ReaderPair& reader_pair(ArchiveKind kind) {
    return kind <= KIND_ARJ ? table[kind] : table[0];
}

}  // namespace drav
