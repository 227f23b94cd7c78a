// ZIP directory reader.
//
// The reader lists the central directory and never touches member data.
// Layout (all little-endian):
//
//   end of central directory record, in the last 65,557 bytes of the file:
//     0  "PK\5\6"
//     4  number of this disk (16)        6  disk where the directory starts (16)
//     8  entries on this disk (16)      10  total entries (16)
//    12  directory size (32)            16  directory offset (32)
//    20  archive comment length (16), then the comment
//
//   Zip64 end of central directory locator, the 20 bytes before that record:
//     0  "PK\6\7"   4  disk of the Zip64 record (32)   8  its offset (64)
//    16  total number of disks (32)
//
//   Zip64 end of central directory record, where the locator points:
//     0  "PK\6\6"   4  size of the rest (64)   12 version made by (16)
//    14  version needed (16)   16 number of this disk (32)
//    20  disk where the directory starts (32)   24 entries on this disk (64)
//    32  total entries (64)    40 directory size (64)   48 directory offset (64)
//
//   central file header, one per member, from the directory offset on:
//     0  "PK\1\2"
//     4  version made by (16; high byte: host system)
//     6  version needed (16)       8  general purpose flag (16)
//    10  method (16)              12  DOS time (16)      14  DOS date (16)
//    16  crc-32 (32)              20  compressed size (32)
//    24  uncompressed size (32)   28  name length (16)
//    30  extra field length (16)  32  comment length (16)
//    34  disk number start (16)   36  internal attributes (16)
//    38  external attributes (32) 42  local header offset (32)
//    46  name, extra field, comment
//
//   extra field: blocks of id (16), size (16), data. Id 0x0001 (Zip64) holds
//   the 64-bit values of the 32-bit fields that are 0xFFFFFFFF, in the order
//   uncompressed size, compressed size, local header offset. Id 0x7075
//   (Unicode path) holds version 1, the crc-32 of the stored name and the
//   name in UTF-8.
//
// The central directory is read through a window of up to 256 KiB kept in the
// block, so a directory of 100,000 entries costs a handful of reads; the file
// is opened only to fill the window, never kept open between calls.
#include "archives/zip_reader.h"

#include <algorithm>
#include <array>
#include <new>

#include "archives/archive_input.h"
#include "archives/find_block.h"
#include "archives/le_bytes.h"
#include "archives/member_fields.h"
#include "platform/cp437.h"
#include "platform/dos_types.h"

namespace drav {

namespace {

constexpr size_t tail_limit = 22 + 65535;  // the end record and the longest comment
constexpr size_t end_record_size = 22;
constexpr size_t locator_size = 20;
constexpr size_t zip64_record_size = 56;
constexpr size_t header_size = 46;
constexpr size_t chunk_size = 256 << 10;
constexpr uint32_t saturated32 = 0xFFFFFFFF;

constexpr uint8_t end_signature[4] = {'P', 'K', 5, 6};

// Host systems (high byte of "version made by") whose external attributes
// hold DOS attribute bits in their low byte.
bool host_has_dos_attributes(uint8_t host) {
    switch (host) {
    case 0:   // MS-DOS, OS/2 FAT
    case 6:   // OS/2 HPFS
    case 10:  // Windows NTFS
    case 11:  // MVS (PKZIP for MVS stores DOS bits)
    case 14:  // VFAT
        return true;
    default:
        return false;
    }
}
// Hosts whose external attributes carry a POSIX mode in the high 16 bits.
bool host_has_unix_mode(uint8_t host) {
    return host == 3 /* UNIX */ || host == 16 /* BeOS */ || host == 19 /* OS X */;
}

constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto crc_table = make_crc_table();

uint32_t crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFF;
    for (unsigned char b : bytes) c = crc_table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFF;
}

int fail(ReaderStatus& status, uint16_t code) {
    status.zip_status = code;
    return -1;
}

// Where an end record says the central directory is.
struct Directory {
    uint32_t this_disk = 0;
    uint32_t directory_disk = 0;
    uint64_t total = 0;
    uint64_t offset = 0;
};

// The tail of the file, read once, and the file for what lies before it.
struct Tail {
    ArchiveFile& file;
    uint64_t start = 0;
    std::vector<uint8_t> bytes;

    // count bytes at offset, from the tail where it holds them.
    bool read(uint64_t offset, uint8_t* out, size_t count) {
        if (offset >= start && offset - start + count <= bytes.size()) {
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset - start), count, out);
            return true;
        }
        return file.read_at(offset, out, count) == count;
    }
};

// Reads the end record at end_offset (and the Zip64 records it leads to).
// Returns a status code.
uint16_t read_end_record(Tail& tail, uint64_t end_offset, Directory& d) {
    uint8_t record[end_record_size];
    if (!tail.read(end_offset, record, end_record_size)) return ZIP_UNREADABLE;
    d.this_disk = le16(record + 4);
    d.directory_disk = le16(record + 6);
    d.total = le16(record + 10);
    d.offset = le32(record + 16);

    // A Zip64 locator right before the end record leads to the 64-bit
    // values; without one the classic values stand even when saturated.
    uint8_t locator[locator_size];
    if (end_offset >= locator_size && tail.read(end_offset - locator_size, locator, locator_size) &&
        le32(locator) == 0x07064B50) {
        uint64_t record64_offset = le64(locator + 8);
        uint8_t record64[zip64_record_size];
        if (record64_offset <= end_offset - locator_size &&
            tail.read(record64_offset, record64, zip64_record_size) && le32(record64) == 0x06064B50) {
            d.this_disk = le32(record64 + 16);
            d.directory_disk = le32(record64 + 20);
            d.total = le64(record64 + 32);
            d.offset = le64(record64 + 48);
        }
    }
    return d.this_disk != d.directory_disk ? ZIP_SPANNED : ZIP_OK;
}

// An end record checks out when the central directory it describes is
// there: no entries, or a central file header where it says.
bool directory_is_there(Tail& tail, uint64_t end_offset, const Directory& d) {
    if (d.offset > end_offset) return false;
    if (d.total == 0) return true;
    uint8_t signature[4];
    return d.offset < end_offset && tail.read(d.offset, signature, 4) && le32(signature) == 0x02014B50;
}

// Finds the end record and fills the directory position into the block.
// Returns a status code.
//
// The record ends the file but for the archive comment (up to 65,535
// bytes), so it lies in the last 65,557 bytes. The comment may hold the
// record's signature too: the candidates are tried from the end of the file
// towards its start, and the first whose directory is there wins. When none
// checks out, the candidate nearest the end decides what is reported.
uint16_t locate_directory(Platform& p, FindBlock& block) {
    ArchiveFile file(p);
    if (!file.open(block.archive_path)) return ZIP_UNREADABLE;
    uint64_t length = 0;
    if (!file.length(length)) return ZIP_UNREADABLE;
    size_t tail_length = static_cast<size_t>(std::min<uint64_t>(length, tail_limit));
    if (tail_length < 5) return ZIP_NO_END_RECORD;
    Tail tail{file, length - tail_length, {}};
    try {
        tail.bytes.resize(tail_length);
    } catch (const std::bad_alloc&) {
        return ZIP_NO_MEMORY;
    }
    if (file.read_at(tail.start, tail.bytes.data(), tail.bytes.size()) != tail.bytes.size()) return ZIP_UNREADABLE;

    bool found = false;
    uint16_t nearest_code = ZIP_NO_END_RECORD;
    Directory nearest;
    for (size_t i = tail_length - 4 + 1; i-- > 0;) {
        if (!std::equal(end_signature, end_signature + 4, tail.bytes.begin() + static_cast<std::ptrdiff_t>(i))) {
            continue;
        }
        uint64_t end_offset = tail.start + i;
        Directory d;
        uint16_t code = read_end_record(tail, end_offset, d);
        if (!found) {
            found = true;
            nearest_code = code;
            nearest = d;
        }
        if (code == ZIP_OK && directory_is_there(tail, end_offset, d)) {
            nearest_code = ZIP_OK;
            nearest = d;
            break;
        }
    }
    if (nearest_code != ZIP_OK) return nearest_code;

    block.zip.next_offset = nearest.offset;
    block.zip.total_entries = nearest.total;
    block.zip.entries_delivered = 0;
    block.zip.window = ArchiveWindow{};
    return ZIP_OK;
}

// What the extra field adds: 64-bit sizes, a UTF-8 name.
struct ExtraFields {
    uint64_t size = 0;
    uint64_t packed_size = 0;
    bool has_unicode_name = false;
    std::string_view unicode_name;
};

void read_extra(ByteCursor extra, uint32_t size32, uint32_t packed32, std::string_view stored_name,
                ExtraFields& out) {
    out.size = size32;
    out.packed_size = packed32;
    while (extra.has(4)) {
        uint16_t id = extra.u16();
        uint16_t length = extra.u16();
        if (!extra.has(length)) break;
        ByteCursor data{extra.take(length), length};
        if (id == 0x0001) {
            if (size32 == saturated32) out.size = data.u64();
            if (data.ok && packed32 == saturated32) out.packed_size = data.u64();
            if (!data.ok) out.size = size32, out.packed_size = packed32;
        } else if (id == 0x7075 && length > 5) {
            uint8_t version = data.u8();
            uint32_t crc = data.u32();
            std::string_view name = data.text(length - 5);
            name = name.substr(0, name.find('\0'));  // a NUL ends this name too
            if (version == 1 && crc == crc32(stored_name) && is_valid_utf8(name)) {
                out.has_unicode_name = true;
                out.unicode_name = name;
            }
        }
    }
}

}  // namespace

int zip_find_first(Platform& p, ReaderStatus& status, const std::string& archive_path,
                   const std::string& pattern, FindBlock& block, uint16_t /*attribute_mask*/) {
    block.archive_path = archive_path;
    block.zip = ZipFindBlock{};
    uint16_t code = locate_directory(p, block);
    if (code != ZIP_OK) return fail(status, code);
    block.pattern = pattern;
    return zip_find_next(p, status, block);
}

int zip_find_next(Platform& p, ReaderStatus& status, FindBlock& block) {
    ZipFindBlock& z = block.zip;
    if (z.entries_delivered >= z.total_entries) return fail(status, ZIP_END);

    ByteView fixed = window_view(p, block.archive_path, z.window, z.next_offset, header_size, chunk_size);
    if (fixed.no_memory) return fail(status, ZIP_NO_MEMORY);
    if (fixed.unreadable || fixed.size < 4) return fail(status, ZIP_UNREADABLE);
    const uint8_t* h = fixed.data;
    if (le32(h) != 0x02014B50) return fail(status, ZIP_BAD_DIRECTORY);
    if (fixed.size < header_size) return fail(status, ZIP_UNREADABLE);

    size_t name_length = le16(h + 28);
    size_t extra_length = le16(h + 30);
    size_t comment_length = le16(h + 32);
    size_t entry_size = header_size + name_length + extra_length + comment_length;
    ByteView entry = window_view(p, block.archive_path, z.window, z.next_offset, entry_size, chunk_size);
    if (entry.no_memory) return fail(status, ZIP_NO_MEMORY);
    if (entry.size < entry_size) return fail(status, ZIP_UNREADABLE);
    h = entry.data;

    uint8_t host = static_cast<uint8_t>(le16(h + 4) >> 8);
    uint16_t flags = le16(h + 8);
    uint32_t external = le32(h + 38);
    auto raw_name = std::string_view(reinterpret_cast<const char*>(h + header_size), name_length);
    // The name is a C string to everything that uses it; a NUL ends it.
    auto c_name = raw_name.substr(0, raw_name.find('\0'));
    auto raw_comment = std::string_view(
        reinterpret_cast<const char*>(h + header_size + name_length + extra_length), comment_length);
    ExtraFields extra;
    read_extra(ByteCursor{h + header_size + name_length, extra_length}, le32(h + 24), le32(h + 20), raw_name,
               extra);

    // General purpose bit 11: name and comment are UTF-8. Without it, DOS
    // hosts store the DOS code page and the others the bytes of their host's
    // names (UTF-8 where valid, else Latin-1).
    bool utf8 = (flags & 0x0800) != 0;
    auto text = [utf8, host](std::string_view raw) {
        if (utf8 || host_has_dos_attributes(host)) return stored_text_to_utf8(raw, utf8);
        return host_text_to_utf8(raw);
    };
    // Plain ASCII (nearly every name) is its own UTF-8 form: no copy made.
    std::string converted;
    std::string_view full_name = extra.has_unicode_name ? extra.unicode_name : c_name;
    if (!extra.has_unicode_name && !is_printable_ascii(c_name)) full_name = converted = text(c_name);

    MemberData& m = block.member;
    m.stored_name.assign(raw_name);
    m.name.assign(last_path_part(full_name, "/"));
    bool directory_name = !c_name.empty() && c_name.back() == '/';
    if (host_has_dos_attributes(host)) {
        z.attribute = static_cast<uint8_t>(external & 0xFF);
    } else if (host_has_unix_mode(host) && (external >> 16) != 0) {
        z.attribute = attributes_from_unix_mode(external >> 16, m.name);
    } else {
        z.attribute = directory_name ? ATTR_DIRECTORY : ATTR_ARCHIVE;
    }
    if (directory_name) z.attribute |= ATTR_DIRECTORY;
    z.time = le16(h + 12);
    z.date = le16(h + 14);
    z.size = extra.size;
    z.packed_size = extra.packed_size;
    z.flag = static_cast<uint8_t>(flags & 0xFF);
    // The fixed fields keep the stored bytes, cut as the DOS panel cut them.
    copy_field(z.name, sizeof z.name, c_name.substr(c_name.rfind('/') + 1), sizeof z.name);
    copy_field(z.comment, sizeof z.comment, raw_comment.substr(0, raw_comment.find('\0')), 29);

    m.attribute = z.attribute;
    m.time = z.time;
    m.date = z.date;
    m.size = z.size;
    m.packed_size = z.packed_size;
    m.encrypted = z.flag;
    std::string_view comment = raw_comment.substr(0, raw_comment.find('\0'));
    if (comment.empty())
        m.description.clear();
    else
        m.description = cut_utf8(text(comment), 29);

    z.next_offset += entry_size;
    ++z.entries_delivered;
    status.zip_status = ZIP_OK;
    return 0;
}

}  // namespace drav
