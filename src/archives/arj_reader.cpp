// ARJ directory reader: walks the main header and then the chain of local
// file headers, skipping each member's packed data.
//
// Header layout, the same for the main header and the local file headers
// (little-endian):
//     0  header id 0xEA60
//     2  basic header size: from offset 4 to the end of the comment; 0 in
//        the end header
//     4  first header size: from offset 4 up to the file name
//     5  archiver version, 6 minimum version to extract
//     7  host OS: 0 MS-DOS, 2 UNIX, 5 OS/2, 8 NeXT, 10 Windows 95, 11 Win32
//     8  ARJ flags (bit 0: garbled), 9 method
//    10  file type: 3 directory, 4 volume label
//    11  reserved
//    12  date-time modified (32): DOS time and date; archivers on UNIX
//        and NeXT store a POSIX time stamp (seconds since 1970, UTC)
//    16  compressed size (32), 20 original size (32), 24 CRC-32 (32)
//    28  entryname position (16)
//    30  file access mode (16): DOS attributes, or the POSIX mode when the
//        host OS is UNIX or NeXT
//    32  host data (16)
//     4 + first header size: file name, NUL-terminated, parts separated by "/"
//     then the comment, NUL-terminated
//     4 + basic header size: CRC-32 of the basic header
//     then extended headers: size (16; 0 ends them), data, CRC-32 (32)
//
// A member comment is shown on one line: its carriage returns and line feeds
// become blanks, as the panel's description field has room for one line only.
//
// The headers are read through a window of the file kept in the block, so a
// chain of small members costs one read per window, not one per member.
#include "archives/arj_reader.h"

#include <algorithm>

#include "archives/find_block.h"
#include "archives/le_bytes.h"
#include "archives/member_fields.h"
#include "archives/wildcard.h"
#include "platform/cp437.h"
#include "platform/dos_types.h"

namespace drav {

namespace {

constexpr size_t fixed_size = 34;
constexpr uint16_t header_id = 0xEA60;
constexpr uint8_t minimum_first_size = 30;  // offsets 4 to 33

bool host_stores_dos_attributes(uint8_t host) {
    return host == 0 || host == 5 || host == 10 || host == 11;
}
bool host_stores_unix_mode(uint8_t host) { return host == 2 || host == 8; }

// Skips the chain of extended headers whose first size field is at offset.
// Returns false when a size field cannot be read; at is left behind the
// chain.
bool skip_extended(Platform& p, FindBlock& block, uint64_t& at) {
    for (;;) {
        ByteView size_field = window_view(p, block.archive_path, block.arj.window, at, 2);
        if (size_field.size != 2) return false;
        at += 2;
        uint16_t size = le16(size_field.data);
        if (size == 0) return true;
        at += size + 4u;  // data and its CRC-32
    }
}

int fail(ReaderStatus& status, uint16_t code) {
    status.arj_status = code;
    return -1;
}

uint16_t read_member(Platform& p, FindBlock& block) {
    ArjFindBlock& a = block.arj;
    const uint64_t offset = a.next_offset;
    ByteView fixed = window_view(p, block.archive_path, a.window, offset, fixed_size);
    if (fixed.unreadable) return ARJ_UNREADABLE;
    const uint8_t* h = fixed.data;
    // The end header is the id and a basic header size of 0; what may
    // follow it (trailing data) does not matter.
    if (fixed.size >= 4 && le16(h) == header_id && le16(h + 2) == 0) return ARJ_END;
    if (fixed.size < fixed_size) return fixed.size >= 4 && le16(h + 2) == 0 ? ARJ_END : ARJ_UNREADABLE;
    if (le16(h) != header_id) return ARJ_BAD_HEADER;
    uint16_t basic_size = le16(h + 2);
    uint8_t first_size = h[4];
    if (first_size < minimum_first_size || basic_size < first_size) return ARJ_BAD_HEADER;

    uint8_t host = h[7];
    uint8_t file_type = h[10];
    a.flags = h[8];
    uint32_t stamp = le32(h + 12);
    a.packed_size = le32(h + 16);
    a.size = le32(h + 20);
    uint16_t mode = le16(h + 30);
    if (host_stores_unix_mode(host)) {
        // A POSIX time stamp: shown in local time, as a file's time is.
        p.local_dos_time(stamp, a.time, a.date);
    } else {
        a.time = static_cast<uint16_t>(stamp & 0xFFFF);
        a.date = static_cast<uint16_t>(stamp >> 16);
    }

    size_t variable_size = basic_size - first_size;
    ByteView variable = window_view(p, block.archive_path, a.window, offset + 4 + first_size, variable_size);
    if (variable.no_memory) return ARJ_NO_MEMORY;
    if (variable.size != variable_size) return ARJ_BAD_HEADER;
    std::string_view rest(reinterpret_cast<const char*>(variable.data), variable.size);
    std::string raw_name(rest.substr(0, rest.find('\0')));
    std::string comment;
    if (raw_name.size() < rest.size()) {
        std::string_view raw_comment = rest.substr(raw_name.size() + 1);
        comment.assign(raw_comment.substr(0, raw_comment.find('\0')));
    }
    std::replace(comment.begin(), comment.end(), '\r', ' ');
    std::replace(comment.begin(), comment.end(), '\n', ' ');

    uint64_t at = offset + 4 + basic_size + 4;
    if (!skip_extended(p, block, at)) return ARJ_BAD_HEADER;
    a.next_offset = at + a.packed_size;

    // Archivers of DOS, OS/2 and Windows store names in the DOS code page;
    // the others the bytes of their host's names.
    bool dos_text = host_stores_dos_attributes(host);
    auto text = [dos_text](std::string_view raw) {
        return dos_text ? stored_text_to_utf8(raw, false) : host_text_to_utf8(raw);
    };
    std::string_view last = last_path_part(raw_name, "/");
    MemberData& m = block.member;
    m.stored_name = raw_name;
    m.name = text(last);
    if (host_stores_dos_attributes(host)) {
        a.attribute = static_cast<uint8_t>(mode & 0xFF);
    } else if (host_stores_unix_mode(host)) {
        a.attribute = attributes_from_unix_mode(mode, m.name);
    } else {
        a.attribute = file_type == 3 ? ATTR_DIRECTORY : ATTR_ARCHIVE;
    }
    if (file_type == 3) a.attribute |= ATTR_DIRECTORY;
    if (file_type == 4) a.attribute |= ATTR_VOLUME_LABEL;
    copy_field(a.name, sizeof a.name, std::string_view(raw_name).substr(raw_name.rfind('/') + 1), 13);
    copy_field(a.comment, sizeof a.comment, comment, 29);

    m.attribute = a.attribute;
    m.time = a.time;
    m.date = a.date;
    m.size = a.size;
    m.packed_size = a.packed_size;
    m.encrypted = a.flags & 0x01;
    m.description = cut_utf8(text(comment), 29);
    return ARJ_OK;
}

}  // namespace

int arj_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                   const std::string& pattern, FindBlock& block, uint16_t /*attribute_mask*/) {
    block.arj = ArjFindBlock{};
    block.member = MemberData{};
    block.archive_path = archive_path;
    block.pattern = pattern;
    ArjFindBlock& a = block.arj;

    ByteView view = window_view(p, archive_path, a.window, 0, fixed_size);
    if (view.unreadable) return fail(status, ARJ_UNREADABLE);
    if (view.size != fixed_size) return fail(status, ARJ_BAD_MAIN_HEADER);
    uint64_t start = 0;
    if (view.data[0] == 'M' && view.data[1] == 'Z') {
        // A self-extracting program: the archive follows the program part.
        start = sfx_offset_of(view.data, view.size);
        view = window_view(p, archive_path, a.window, start, fixed_size);
        if (view.size != fixed_size) return fail(status, ARJ_BAD_MAIN_HEADER);
    }
    const uint8_t* h = view.data;
    uint16_t basic_size = le16(h + 2);
    if (le16(h) != header_id || basic_size == 0 || basic_size < h[4]) {
        return fail(status, ARJ_BAD_MAIN_HEADER);
    }
    uint64_t at = start + 4 + basic_size + 4;
    if (!skip_extended(p, block, at)) return fail(status, ARJ_BAD_HEADER);
    a.next_offset = at;
    status.arj_status = ARJ_OK;
    return arj_find_next(p, status, block);
}

int arj_find_next(Platform& p, ReaderStatus& status, FindBlock& block) {
    status.arj_status = read_member(p, block);
    return status.arj_status;
}

}  // namespace drav
