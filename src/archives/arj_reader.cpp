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
#include "archives/arj_reader.h"

#include <algorithm>
#include <new>
#include <vector>

#include "archives/archive_input.h"
#include "archives/find_block.h"
#include "archives/le_bytes.h"
#include "archives/member_fields.h"
#include "archives/wildcard.h"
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
bool skip_extended(ArchiveFile& file, uint64_t& at) {
    for (;;) {
        uint8_t size_field[2];
        if (file.read_at(at, size_field, 2) != 2) return false;
        at += 2;
        uint16_t size = le16(size_field);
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
    ArchiveFile file(p);
    if (!file.open(block.archive_path)) return ARJ_UNREADABLE;
    const uint64_t offset = a.next_offset;
    uint8_t h[fixed_size] = {};
    size_t got = file.read_at(offset, h, sizeof h);
    // The end header is the id and a basic header size of 0; what may
    // follow it (trailing data) does not matter.
    if (got >= 4 && le16(h) == header_id && le16(h + 2) == 0) return ARJ_END;
    if (got < fixed_size) return got >= 4 && le16(h + 2) == 0 ? ARJ_END : ARJ_UNREADABLE;
    if (le16(h) != header_id) return ARJ_BAD_HEADER;
    uint16_t basic_size = le16(h + 2);
    uint8_t first_size = h[4];
    if (first_size < minimum_first_size || basic_size < first_size) return ARJ_BAD_HEADER;

    uint8_t host = h[7];
    uint8_t file_type = h[10];
    a.flags = h[8];
    if (host_stores_unix_mode(host)) {
        unix_time_to_dos(le32(h + 12), a.time, a.date);
    } else {
        a.time = le16(h + 12);
        a.date = le16(h + 14);
    }
    a.packed_size = le32(h + 16);
    a.size = le32(h + 20);
    uint16_t mode = le16(h + 30);

    std::vector<uint8_t> variable;
    try {
        variable.resize(basic_size - first_size);
    } catch (const std::bad_alloc&) {
        return ARJ_NO_MEMORY;
    }
    if (file.read_at(offset + 4 + first_size, variable.data(), variable.size()) != variable.size()) {
        return ARJ_BAD_HEADER;
    }
    std::string_view rest(reinterpret_cast<const char*>(variable.data()), variable.size());
    std::string_view raw_name = rest.substr(0, rest.find('\0'));
    std::string_view raw_comment;
    if (raw_name.size() < rest.size()) {
        raw_comment = rest.substr(raw_name.size() + 1);
        raw_comment = raw_comment.substr(0, raw_comment.find('\0'));
    }
    std::string comment(raw_comment);
    std::replace(comment.begin(), comment.end(), '\r', ' ');
    std::replace(comment.begin(), comment.end(), '\n', ' ');

    uint64_t at = offset + 4 + basic_size + 4;
    if (!skip_extended(file, at)) return ARJ_BAD_HEADER;
    a.next_offset = at + a.packed_size;

    bool host_text = host_stores_unix_mode(host);
    MemberData& m = block.member;
    m.stored_name.assign(raw_name);
    m.name = stored_text_to_utf8(last_path_part(raw_name, "/"), host_text);
    if (host_stores_dos_attributes(host)) {
        a.attribute = static_cast<uint8_t>(mode & 0xFF);
    } else if (host_stores_unix_mode(host)) {
        a.attribute = attributes_from_unix_mode(mode, m.name);
    } else {
        a.attribute = file_type == 3 ? ATTR_DIRECTORY : ATTR_ARCHIVE;
    }
    if (file_type == 3) a.attribute |= ATTR_DIRECTORY;
    if (file_type == 4) a.attribute |= ATTR_VOLUME_LABEL;
    copy_field(a.name, sizeof a.name, raw_name.substr(raw_name.rfind('/') + 1), 13);
    copy_field(a.comment, sizeof a.comment, comment, 29);

    m.attribute = a.attribute;
    m.time = a.time;
    m.date = a.date;
    m.size = a.size;
    m.packed_size = a.packed_size;
    m.encrypted = a.flags & 0x01;
    m.description = first_chars(stored_text_to_utf8(comment, host_text), 29);
    return ARJ_OK;
}

}  // namespace

int arj_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                   const std::string& pattern, FindBlock& block, uint16_t /*attribute_mask*/) {
    block.arj = ArjFindBlock{};
    block.member = MemberData{};
    block.archive_path = archive_path;
    block.pattern = pattern;

    ArchiveFile file(p);
    if (!file.open(archive_path)) return fail(status, ARJ_UNREADABLE);
    uint8_t h[fixed_size] = {};
    if (file.read_at(0, h, sizeof h) != sizeof h) return fail(status, ARJ_BAD_MAIN_HEADER);
    uint64_t start = 0;
    if (h[0] == 'M' && h[1] == 'Z') {
        // A self-extracting program: the archive follows the program part.
        int64_t sfx = sfx_data_offset(p, archive_path);
        if (sfx < 0) return fail(status, ARJ_UNREADABLE);
        start = static_cast<uint64_t>(sfx);
        if (file.read_at(start, h, sizeof h) != sizeof h) return fail(status, ARJ_BAD_MAIN_HEADER);
    }
    uint16_t basic_size = le16(h + 2);
    if (le16(h) != header_id || basic_size == 0 || basic_size < h[4]) {
        return fail(status, ARJ_BAD_MAIN_HEADER);
    }
    uint64_t at = start + 4 + basic_size + 4;
    if (!skip_extended(file, at)) return fail(status, ARJ_BAD_HEADER);
    block.arj.next_offset = at;
    file.close();
    status.arj_status = ARJ_OK;
    int rc = arj_find_next(p, status, block);
    return rc;
}

int arj_find_next(Platform& p, ReaderStatus& status, FindBlock& block) {
    status.arj_status = read_member(p, block);
    return status.arj_status;
}

}  // namespace drav
