// ARC and PAK directory reader.
//
// Member header (little-endian):
//     0  marker 0x1A
//     1  storage method; 0 marks the end of the archive (2 bytes only)
//     2  name, 13 bytes, NUL-terminated
//    15  compressed size (32): the bytes of member data after the header
//    19  DOS date (16), 21 DOS time (16), 23 CRC-16 (16)
//    25  original size (32)
// The header is 29 bytes long; storage method 1 (the oldest ARC form) has
// no original size and a 25-byte header.
//
// PAK extension records follow the end-of-archive header:
//     0  marker 0xFE
//     1  type: 0 ends the records, 1 a comment
//     2  member number, 1-based; 0 is the archive itself (16)
//     4  length of the data after this 8-byte head (32)
//
// Find-first counts the member headers once; find-next then reads them one
// by one and stops after the counted number. A damaged header just ends the
// list: this reader reports nothing to the user.
#include "archives/arc_reader.h"

#include <algorithm>

#include "archives/archive_input.h"
#include "archives/find_block.h"
#include "archives/le_bytes.h"
#include "archives/member_fields.h"
#include "archives/wildcard.h"

namespace drav {

namespace {

constexpr size_t header_size = 29;
constexpr size_t old_header_size = 25;  // storage method 1
constexpr uint8_t marker = 0x1A;

size_t header_length(uint8_t method) { return method == 1 ? old_header_size : header_size; }

void count_members(ArchiveFile& file, ArcFindBlock& a) {
    uint64_t offset = a.next_offset;
    for (;;) {
        uint8_t h[header_size] = {};
        size_t got = file.read_at(offset, h, sizeof h);
        if (got < 2 || h[0] != marker) return;
        if (h[1] == 0) {
            a.extension_offset = offset + 2;
            return;
        }
        if (got < header_length(h[1])) return;
        ++a.member_count;
        offset += header_length(h[1]) + le32(h + 15);
    }
}

// Looks up the PAK comment of member n; empty when there is none.
std::string find_comment(ArchiveFile& file, const ArcFindBlock& a, uint32_t n) {
    if (a.extension_offset == 0) return {};
    uint64_t offset = a.extension_offset;
    for (;;) {
        uint8_t head[8];
        if (file.read_at(offset, head, sizeof head) != sizeof head) return {};
        if (head[0] != 0xFE || head[1] == 0) return {};
        uint32_t length = le32(head + 4);
        if (head[1] == 1 && le16(head + 2) == n) {
            char text[29] = {};
            size_t got = file.read_at(offset + 8, text, std::min<size_t>(length, sizeof text));
            std::string_view comment(text, got);
            return std::string(comment.substr(0, comment.find('\0')));
        }
        offset += 8 + static_cast<uint64_t>(length);
    }
}

uint16_t read_member(Platform& p, FindBlock& block) {
    ArcFindBlock& a = block.arc;
    ++a.member_number;
    if (a.member_number > a.member_count) return ARC_COUNT_DONE;
    ArchiveFile file(p);
    if (!file.open(block.archive_path)) return ARC_COUNT_DONE;
    uint8_t h[header_size] = {};
    size_t got = file.read_at(a.next_offset, h, sizeof h);
    if (got >= 2 && h[0] == marker && h[1] == 0) return ARC_END;
    if (got < 2 || got < header_length(h[1])) return ARC_COUNT_DONE;
    std::string comment = find_comment(file, a, a.member_number);
    file.close();
    uint32_t packed = le32(h + 15);
    a.next_offset += header_length(h[1]) + packed;
    if (h[0] != marker) return ARC_NO_MARKER;

    std::string_view raw_name(reinterpret_cast<const char*>(h + 2), 13);
    raw_name = raw_name.substr(0, raw_name.find('\0'));
    copy_field(a.name, sizeof a.name, raw_name, 13);
    copy_field(a.comment, sizeof a.comment, comment, 29);
    a.attribute = 0;
    a.date = le16(h + 19);
    a.time = le16(h + 21);
    a.packed_size = packed;
    a.size = h[1] == 1 ? packed : le32(h + 25);

    MemberData& m = block.member;
    m.stored_name.assign(raw_name);
    m.name = stored_text_to_utf8(raw_name, false);
    m.attribute = 0;
    m.time = a.time;
    m.date = a.date;
    m.size = a.size;
    m.packed_size = a.packed_size;
    m.encrypted = 0;
    m.description = stored_text_to_utf8(comment, false);
    return ARC_OK;
}

}  // namespace

int arc_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                   const std::string& pattern, FindBlock& block, uint16_t /*attribute_mask*/) {
    int64_t start = sfx_data_offset(p, archive_path);
    block.archive_path = archive_path;
    block.pattern = pattern;
    block.arc = ArcFindBlock{};
    block.arc.next_offset = start < 0 ? 0 : static_cast<uint64_t>(start);
    ArchiveFile file(p);
    if (start >= 0 && file.open(archive_path)) count_members(file, block.arc);
    file.close();
    return arc_find_next(p, status, block);
}

int arc_find_next(Platform& p, ReaderStatus& status, FindBlock& block) {
    for (;;) {
        status.arc_status = read_member(p, block);
        if (status.arc_status != ARC_OK) return -1;
        if (member_matches(block.member.name, block.pattern)) return 0;
    }
}

}  // namespace drav
