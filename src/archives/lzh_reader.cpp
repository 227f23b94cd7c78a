// LZH directory reader: walks the chain of member headers, skipping each
// member's packed data by its compressed size.
//
// Member header, levels 0 and 1 (little-endian):
//     0  header size HS: bytes from offset 2 to the end of the base header
//     1  checksum: sum of those HS bytes modulo 256
//     2  method "-lh5-" ("-lhd-": a directory)
//     7  compressed size (32; level 1: the extended headers included)
//    11  original size (32)
//    15  DOS time (16), 17 DOS date (16)
//    19  DOS attributes
//    20  header level
//    21  name length N, 22 name (level 0: path parts separated by "\")
//    22+N  CRC-16 of the data (16)
//    level 1 only: 24+N OS id, then the size of the first extended header
//                  (16) as the last two bytes of the base header; the
//                  extended headers follow the base header in the file.
//
// Level 2:
//     0  total header size (16), extended headers included
//     2  method, 7 compressed size, 11 original size (as above)
//    15  time stamp: seconds since 1970-01-01 UTC (32)
//    19  reserved (DOS attributes by convention), 20 header level
//    21  CRC-16 of the data (16), 23 OS id
//    24  size of the first extended header (16)
//    26  extended headers
//
// Extended header (levels 1 and 2): type (8), data (size - 3 bytes), size of
// the next extended header (16; 0 ends the chain). Types used here: 0x01
// file name, 0x02 directory name (parts separated by 0xFF), 0x40 DOS
// attributes (16), 0x50 POSIX permissions (16).
//
// A header whose first byte is 0 ends the archive; so does the end of the
// file.
//
// The OS id says how to read the attributes: archivers of DOS, OS/2 and
// Windows (and the generic id 0) store DOS bits in offset 19; on a POSIX
// host ('U') the permission header holds the mode. It also says how to read
// the name: DOS code page from MS-DOS and OS/2 ('M', '2') and in level 0
// headers, which carry no OS id; the host's bytes from the others, UTF-8
// where they are, else Latin-1.
//
// The headers are read through a window of the file kept in the block, so
// a chain of small members costs one read per window, not one per member.
#include "archives/lzh_reader.h"

#include <algorithm>

#include "archives/archive_input.h"
#include "archives/find_block.h"
#include "archives/le_bytes.h"
#include "archives/member_fields.h"
#include "archives/wildcard.h"
#include "platform/dos_types.h"

namespace drav {

namespace {

constexpr size_t level2_base_size = 26;
constexpr char separators[] = "\\/\xFF";

// What one header says about its member.
struct Header {
    std::string name;             // base header name (levels 0 and 1)
    bool has_file_name = false;   // extended header 0x01 seen
    std::string file_name;
    std::string directory_name;   // extended header 0x02
    bool has_dos_attributes = false;
    uint8_t dos_attributes = 0;
    bool has_mode = false;
    uint16_t mode = 0;
    uint8_t os = 0;
    bool has_os = false;          // levels 1 and 2 carry an OS id
    bool directory = false;       // method -lhd-
};

void take_extended(uint8_t type, ByteCursor data, Header& x) {
    switch (type) {
    case 0x01:
        x.has_file_name = true;
        x.file_name.assign(data.text(data.size));
        break;
    case 0x02:
        x.directory_name.assign(data.text(data.size));
        if (!x.directory_name.empty() && x.directory_name.back() != '\xFF') x.directory_name += '\xFF';
        break;
    case 0x40:
        if (data.size >= 1) {
            x.has_dos_attributes = true;
            x.dos_attributes = data.u8();
        }
        break;
    case 0x50:
        if (data.size >= 2) {
            x.has_mode = true;
            x.mode = data.u16();
        }
        break;
    default:
        break;
    }
}

bool os_stores_dos_attributes(uint8_t os) {
    return os == 0 || os == 'M' || os == '2' || os == 'W' || os == 'w';
}
// Archivers of MS-DOS and OS/2 store names in the DOS code page; the others
// (the generic id 0 of Java and UNIX archivers included) store the bytes of
// their host's names.
bool os_is_dos(uint8_t os) { return os == 'M' || os == '2'; }

// Levels 0 and 1. Reads the base header (and for level 1 the extended
// headers behind it) at offset.
uint16_t read_level01(Platform& p, FindBlock& block, uint64_t offset, uint8_t size_byte, Header& x) {
    LzhFindBlock& l = block.lzh;
    size_t header_length = size_byte + 2u;
    ByteView view = window_view(p, block.archive_path, l.window, offset, header_length);
    if (view.size != header_length) return LZH_UNREADABLE;
    const uint8_t* h = view.data;
    // Too short to hold its own fixed fields.
    if (header_length < 22) return LZH_BAD_HEADER;
    if (h[2] != '-' || h[6] != '-') return LZH_BAD_HEADER;
    uint32_t packed = le32(&h[7]);
    // Advance first: a damaged header ends the list and is never delivered.
    l.next_offset = offset + header_length + packed;
    uint8_t sum = 0;
    for (size_t i = 2; i < header_length; ++i) sum = static_cast<uint8_t>(sum + h[i]);
    if (sum != h[1]) return LZH_BAD_HEADER;
    size_t n = h[21];
    if (22 + n > header_length) return LZH_BAD_HEADER;
    x.name.assign(reinterpret_cast<const char*>(&h[22]), n);
    x.directory = std::equal(&h[2], &h[7], "-lhd-");
    l.attribute = h[19];
    l.time = le16(&h[15]);
    l.date = le16(&h[17]);
    l.size = le32(&h[11]);
    l.packed_size = packed;
    if (h[20] == 0) return LZH_OK;

    // Level 1: CRC-16, OS id and the size of the first extended header
    // follow the name.
    if (22 + n + 5 > header_length) return LZH_BAD_HEADER;
    x.os = h[22 + n + 2];
    x.has_os = true;
    uint16_t size = le16(&h[header_length - 2]);
    uint64_t at = offset + header_length;
    uint64_t used = 0;
    while (size != 0) {
        // The extended headers are counted in the compressed size.
        if (size < 3 || used + size > packed) return LZH_BAD_HEADER;
        ByteView e = window_view(p, block.archive_path, l.window, at, size);
        if (e.size != size) return LZH_UNREADABLE;
        take_extended(e.data[0], ByteCursor{e.data + 1, size - 3u}, x);
        at += size;
        used += size;
        size = le16(e.data + size - 2);
    }
    l.packed_size = static_cast<uint32_t>(packed - used);
    return LZH_OK;
}

// Level 2 (and above, read the same way): the whole header, extended
// headers included, is counted in its first two bytes.
uint16_t read_level2(Platform& p, FindBlock& block, uint64_t offset, uint16_t header_length, Header& x) {
    LzhFindBlock& l = block.lzh;
    if (header_length < level2_base_size) return LZH_BAD_HEADER;
    ByteView view = window_view(p, block.archive_path, l.window, offset, header_length);
    if (view.size != header_length) return LZH_UNREADABLE;
    const uint8_t* h = view.data;
    if (h[2] != '-' || h[6] != '-') return LZH_BAD_HEADER;
    uint32_t packed = le32(&h[7]);
    l.next_offset = offset + header_length + packed;
    x.directory = std::equal(&h[2], &h[7], "-lhd-");
    x.os = h[23];
    x.has_os = true;
    size_t at = level2_base_size;
    uint16_t size = le16(&h[24]);
    while (size != 0) {
        if (size < 3 || size > header_length - at) return LZH_BAD_HEADER;
        take_extended(h[at], ByteCursor{&h[at + 1], size - 3u}, x);
        uint16_t next = le16(&h[at + size - 2]);
        at += size;
        size = next;
    }
    // A member without a name is damaged.
    if (x.file_name.empty() && x.directory_name.empty()) return LZH_BAD_HEADER;
    l.attribute = h[19];
    // A POSIX time stamp: shown in local time, as a file's time is.
    p.local_dos_time(le32(&h[15]), l.time, l.date);
    l.size = le32(&h[11]);
    l.packed_size = packed;
    return LZH_OK;
}

uint16_t read_header(Platform& p, FindBlock& block) {
    LzhFindBlock& l = block.lzh;
    const uint64_t offset = l.next_offset;
    ByteView head = window_view(p, block.archive_path, l.window, offset, 22);
    if (head.unreadable) return LZH_UNREADABLE;
    if (head.size == 0 || head.data[0] == 0) return LZH_END;
    if (head.size < 22) return LZH_UNREADABLE;
    const uint8_t* h = head.data;
    // Not a header at all (e.g. a self-extractor whose archive does not
    // start right after the program part).
    if (h[2] != '-' || h[6] != '-') return LZH_BAD_HEADER;

    Header x;
    uint16_t code = h[20] <= 1 ? read_level01(p, block, offset, h[0], x)
                               : read_level2(p, block, offset, le16(h), x);
    if (code != LZH_OK) return code;

    // The stored path: directory header + file name, or the base header's
    // name; a directory member may have only the directory part.
    std::string stored = x.directory_name + (x.has_file_name ? x.file_name : x.name);
    stored.resize(std::min(stored.size(), stored.find('\0')));  // a NUL ends the name
    MemberData& m = block.member;
    m.stored_name = stored;
    // Level 0 headers come from DOS (they carry no OS id); the others say.
    std::string_view last = last_path_part(stored, separators);
    m.name = !x.has_os || os_is_dos(x.os) ? stored_text_to_utf8(last, false) : host_text_to_utf8(last);

    if (x.has_dos_attributes) {
        l.attribute = x.dos_attributes;
    } else if (os_stores_dos_attributes(x.os)) {
        // the base header's attribute byte stands
    } else if (x.has_mode) {
        l.attribute = attributes_from_unix_mode(x.mode, m.name);
    } else {
        l.attribute = ATTR_ARCHIVE;
    }
    if (x.directory) l.attribute = static_cast<uint8_t>((l.attribute & ~ATTR_ARCHIVE) | ATTR_DIRECTORY);
    copy_field(l.name, sizeof l.name, last, 13);

    m.attribute = l.attribute;
    m.time = l.time;
    m.date = l.date;
    m.size = l.size;
    m.packed_size = l.packed_size;
    m.encrypted = 0;
    m.description.clear();
    return LZH_OK;
}

}  // namespace

int lzh_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                   const std::string& pattern, FindBlock& block, uint16_t attribute_mask) {
    block.archive_path = archive_path;
    block.pattern = pattern;
    block.lzh = LzhFindBlock{};
    ByteView first = window_view(p, archive_path, block.lzh.window, 0, sfx_probe_size);
    block.lzh.next_offset = first.unreadable ? 0 : sfx_offset_of(first.data, first.size);
    for (;;) {
        if (lzh_find_next(p, status, block) != 0) return -1;
        uint8_t attribute = block.member.attribute;
        if ((attribute & attribute_mask) != 0 || attribute == 0) return 0;
    }
}

int lzh_find_next(Platform& p, ReaderStatus& status, FindBlock& block) {
    for (;;) {
        status.lzh_status = read_header(p, block);
        if (status.lzh_status != LZH_OK) return -1;
        if (member_matches(block.member.name, block.pattern)) return 0;
    }
}

}  // namespace drav
