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
// Find-first counts the member headers once and collects the comment
// records; find-next then reads the members one by one and stops after the
// counted number. A damaged header just ends the list: this reader reports
// nothing to the user. The headers are read through a window of the file
// kept in the block.
#include "archives/arc_reader.h"

#include <algorithm>
#include <cstring>

#include "archives/find_block.h"
#include "archives/le_bytes.h"
#include "archives/member_fields.h"
#include "archives/wildcard.h"

namespace drav {

namespace {

constexpr size_t header_size = 29;
constexpr size_t old_header_size = 25;  // storage method 1
constexpr size_t record_head_size = 8;
constexpr size_t comment_width = 29;
constexpr uint8_t marker = 0x1A;

size_t header_length(uint8_t method) { return method == 1 ? old_header_size : header_size; }

// The name field's text: its 13 bytes up to the first NUL. Looked at as two
// overlapping words of eight bytes (bytes 0-7, then 5-12); in a word, the
// lowest byte flagged as zero always is one.
std::string_view name_field(const uint8_t* field) {
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    auto first_zero = [](const uint8_t* p) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        uint64_t zero = (w - ones) & ~w & highs;
        return zero ? static_cast<size_t>(__builtin_ctzll(zero)) / 8 : 8;
    };
    size_t n = first_zero(field);
    if (n == 8) n = 5 + first_zero(field + 5);
    return {reinterpret_cast<const char*>(field), n};
}

// The counting pass: the members up to the end-of-archive header or the
// first header that is not one.
void count_members(Platform& p, FindBlock& block) {
    ArcFindBlock& a = block.arc;
    uint64_t offset = a.next_offset;
    for (;;) {
        ByteView h = window_view(p, block.archive_path, a.window, offset, header_size);
        if (h.size < 2 || h.data[0] != marker) return;
        if (h.data[1] == 0) {
            a.extension_offset = offset + 2;
            return;
        }
        if (h.size < header_length(h.data[1])) return;
        ++a.member_count;
        offset += header_length(h.data[1]) + le32(h.data + 15);
    }
}

// The PAK comment records, read once: the first comment record of each
// counted member, up to the record that ends them, one that is not a record
// or the end of the file.
void collect_comments(Platform& p, FindBlock& block) {
    ArcFindBlock& a = block.arc;
    if (a.extension_offset == 0) return;
    auto comments = std::make_shared<PakComments>();
    uint64_t offset = a.extension_offset;
    for (;;) {
        ByteView head = window_view(p, block.archive_path, a.window, offset, record_head_size);
        if (head.size != record_head_size || head.data[0] != 0xFE || head.data[1] == 0) break;
        uint16_t member = le16(head.data + 2);
        uint32_t length = le32(head.data + 4);
        if (head.data[1] == 1 && member >= 1 && member <= a.member_count && !comments->contains(member)) {
            ByteView text = window_view(p, block.archive_path, a.window, offset + record_head_size,
                                        std::min<size_t>(length, comment_width));
            std::string_view comment(reinterpret_cast<const char*>(text.data), text.size);
            comments->emplace(member, comment.substr(0, comment.find('\0')));
        }
        offset += record_head_size + static_cast<uint64_t>(length);
    }
    if (!comments->empty()) a.comments = std::move(comments);
}

uint16_t read_member(Platform& p, FindBlock& block) {
    ArcFindBlock& a = block.arc;
    ++a.member_number;
    if (a.member_number > a.member_count) return ARC_COUNT_DONE;
    ByteView view = window_view(p, block.archive_path, a.window, a.next_offset, header_size);
    const uint8_t* h = view.data;
    if (view.size >= 2 && h[0] == marker && h[1] == 0) return ARC_END;
    if (view.size < 2 || view.size < header_length(h[1])) return ARC_COUNT_DONE;
    uint32_t packed = le32(h + 15);
    a.next_offset += header_length(h[1]) + packed;
    if (h[0] != marker) return ARC_NO_MARKER;

    std::string_view raw_name = name_field(h + 2);
    std::string_view comment;
    if (a.comments) {
        auto it = a.comments->find(a.member_number);
        if (it != a.comments->end()) comment = it->second;
    }
    copy_field(a.name, sizeof a.name, raw_name, 13);
    copy_field(a.comment, sizeof a.comment, comment, comment_width);
    a.attribute = 0;
    a.date = le16(h + 19);
    a.time = le16(h + 21);
    a.packed_size = packed;
    a.size = h[1] == 1 ? packed : le32(h + 25);

    MemberData& m = block.member;
    m.stored_name.assign(raw_name);
    assign_stored_text(m.name, raw_name, false);
    m.attribute = 0;
    m.time = a.time;
    m.date = a.date;
    m.size = a.size;
    m.packed_size = a.packed_size;
    m.encrypted = 0;
    assign_stored_text(m.description, comment, false);
    return ARC_OK;
}

}  // namespace

int arc_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                   const std::string& pattern, FindBlock& block, uint16_t /*attribute_mask*/) {
    block.archive_path = archive_path;
    block.pattern = pattern;
    block.arc = ArcFindBlock{};
    ArcFindBlock& a = block.arc;
    ByteView first = window_view(p, archive_path, a.window, 0, sfx_probe_size);
    if (!first.unreadable) {
        a.next_offset = sfx_offset_of(first.data, first.size);
        count_members(p, block);
        collect_comments(p, block);
    }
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
