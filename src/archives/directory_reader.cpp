/*
 * Adapts the platform's DOS search to the reader contract: find-first builds the search path and
 * both calls copy the platform's record into the block's member data.
 */
#include "archives/directory_reader.h"

#include "archives/find_block.h"
#include "platform/platform.h"

namespace drav {

namespace {
void deliver(FindBlock& block) {
    const DosFindRecord& r = block.dos;
    MemberData& m = block.member;
    m.name = r.name;
    m.stored_name = r.name;
    m.attribute = r.attribute;
    m.time = r.time;
    m.date = r.date;
    m.size = r.size;
    // A plain file is not packed, so its packed size is its size.
    m.packed_size = r.size;
    m.encrypted = 0;
    m.description.clear();
}
}  // namespace

int dir_find_first(Platform& p, ReaderStatus&, const std::string& directory,
                   const std::string& pattern, FindBlock& block, uint16_t attribute_mask) {
    block.archive_path = directory;
    block.pattern = pattern;
    std::string search = directory;
    // A separator is added only when none ends the directory: "src" gives "src\*.*", "C:" gives
    // "C:*.*", "" searches the current one.
    if (!search.empty() && search.back() != '\\' && search.back() != '/' && search.back() != ':') search += '\\';
    search += pattern;
    int rc = p.find_first(search, static_cast<uint8_t>(attribute_mask), block.dos);
    if (rc != 0) return -1;
    deliver(block);
    return 0;
}

int dir_find_next(Platform& p, ReaderStatus&, FindBlock& block) {
    if (p.find_next(block.dos) != 0) return -1;
    deliver(block);
    return 0;
}

}  // namespace drav
