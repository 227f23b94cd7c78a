// The dispatch table of find pairs, indexed by ArchiveKind.
#include "archives/find_block.h"
#include "archives/directory_reader.h"

namespace drav {

namespace {
// Kinds without a reader yet have null entries; the listing reports them as
// unreadable.
const ReaderPair table[] = {
    {dir_find_first, dir_find_next, nullptr},
    {nullptr, nullptr, &ReaderStatus::zip_status},
    {nullptr, nullptr, &ReaderStatus::lzh_status},
    {nullptr, nullptr, &ReaderStatus::arc_status},
    {nullptr, nullptr, &ReaderStatus::arj_status},
};
}  // namespace

const ReaderPair& reader_pair(ArchiveKind kind) {
    return kind <= KIND_ARJ ? table[kind] : table[0];
}

}  // namespace drav
