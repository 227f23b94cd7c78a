// How much file work a listing costs. The readers read through a window of
// the archive kept in the caller's block, so listing thousands of small
// members costs a handful of platform calls, and nothing an archive holds
// (many members, many PAK comment records) makes the work grow faster than
// the archive. The archives are generated here: thousands of members, each
// as small as its format allows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "reader_fixture.h"

namespace drav {
namespace {

// Counts the file calls the readers make.
class CountingPlatform : public FakePlatform {
public:
    using FakePlatform::FakePlatform;
    long calls = 0;
    int open_file(const std::string& path, OpenMode mode, FileHandle& h) override {
        ++calls;
        return FakePlatform::open_file(path, mode, h);
    }
    int read_file(FileHandle h, void* buffer, size_t count, size_t& got) override {
        ++calls;
        return FakePlatform::read_file(h, buffer, count, got);
    }
    int seek_file(FileHandle h, int64_t offset, SeekFrom from, uint64_t& position) override {
        ++calls;
        return FakePlatform::seek_file(h, offset, from, position);
    }
};

using Bytes = std::string;

void put16(Bytes& b, uint32_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

std::string member_name(int i) { return "F" + std::to_string(100000 + i).substr(1) + ".TXT"; }

const uint16_t stamp_date = pack_dos_date(2001, 2, 3);
const uint16_t stamp_time = pack_dos_time(4, 5, 6);

// ARC members of one data byte; then, when records is not empty, the PAK
// extension records (each: member number, type, text) after the end header.
struct PakRecord {
    uint16_t member;
    uint8_t type;
    std::string text;
};
// One stored member of one data byte, its name field as given (13 bytes,
// padded with NULs).
void put_arc_member(Bytes& b, std::string name_field) {
    b += '\x1A';
    b += '\x02';
    name_field.resize(13, '\0');
    b += name_field;
    put32(b, 1);
    put16(b, stamp_date);
    put16(b, stamp_time);
    put16(b, 0);
    put32(b, 1);
    b += 'x';
}
Bytes arc_archive(int count, const std::vector<PakRecord>& records = {}) {
    Bytes b;
    for (int i = 0; i < count; ++i) put_arc_member(b, member_name(i));
    b += "\x1A";
    b += '\0';
    for (const auto& r : records) {
        b += '\xFE';
        b += static_cast<char>(r.type);
        put16(b, r.member);
        put32(b, static_cast<uint32_t>(r.text.size()));
        b += r.text;
    }
    return b;
}

// LZH level-0 headers, one data byte each.
Bytes lzh_archive(int count) {
    Bytes b;
    for (int i = 0; i < count; ++i) {
        std::string name = member_name(i);
        Bytes h;
        h += "-lh0-";
        put32(h, 1);
        put32(h, 1);
        put16(h, stamp_time);
        put16(h, stamp_date);
        h += '\x20';
        h += '\0';
        h += static_cast<char>(name.size());
        h += name;
        put16(h, 0);  // CRC-16 of the data, not checked
        uint8_t sum = 0;
        for (char c : h) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
        b += static_cast<char>(h.size());
        b += static_cast<char>(sum);
        b += h;
        b += 'x';
    }
    b += '\0';
    return b;
}

// ARJ: the main header, members of one data byte, the end header. The
// header CRCs are not checked by the reader and left 0.
Bytes arj_header(int type, uint32_t packed, const std::string& name) {
    Bytes basic;
    basic += '\x1E';  // first header size: 30
    basic += "\x0B\x01";
    basic += '\0';    // host: MS-DOS
    basic += '\0';    // flags
    basic += '\0';    // method: stored
    basic += static_cast<char>(type);
    basic += '\0';
    put16(basic, stamp_time);
    put16(basic, stamp_date);
    put32(basic, packed);
    put32(basic, packed);
    put32(basic, 0);
    put16(basic, 0);
    put16(basic, 0x20);
    put16(basic, 0);
    basic += name;
    basic += '\0';
    basic += '\0';  // no comment
    Bytes b = "\x60\xEA";
    put16(b, static_cast<uint32_t>(basic.size()));
    b += basic;
    put32(b, 0);
    put16(b, 0);  // no extended header
    return b;
}
Bytes arj_archive(int count) {
    Bytes b = arj_header(2, 0, "BULK.ARJ");
    for (int i = 0; i < count; ++i) b += arj_header(0, 1, member_name(i)) + "x";
    b += "\x60\xEA";
    put16(b, 0);
    return b;
}

// ZIP: the central directory and the end record (the reader reads nothing
// else).
Bytes zip_archive(int count) {
    Bytes b;
    for (int i = 0; i < count; ++i) {
        std::string name = member_name(i);
        b += "PK\x01\x02";
        put16(b, 20);
        put16(b, 20);
        put16(b, 0);
        put16(b, 0);
        put16(b, stamp_time);
        put16(b, stamp_date);
        put32(b, 0);
        put32(b, 1);
        put32(b, 1);
        put16(b, static_cast<uint32_t>(name.size()));
        put16(b, 0);
        put16(b, 0);
        put16(b, 0);
        put16(b, 0);
        put32(b, 0x20);
        put32(b, 0);
        b += name;
    }
    uint32_t size = static_cast<uint32_t>(b.size());
    b += "PK\x05\x06";
    put16(b, 0);
    put16(b, 0);
    put16(b, static_cast<uint32_t>(count));
    put16(b, static_cast<uint32_t>(count));
    put32(b, size);
    put32(b, 0);
    put16(b, 0);
    return b;
}

// A file that lives as long as the test.
class TempArchive {
public:
    explicit TempArchive(const Bytes& bytes) {
        const char* tmp = getenv("TMPDIR");
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/drav-archive-XXXXXX";
        int fd = mkstemp(path_.data());
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    ~TempArchive() { unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct Walk {
    std::vector<MemberData> members;
    uint16_t status = 0;
    long calls = 0;
};
Walk walk(ArchiveKind kind, const std::string& path) {
    CountingPlatform p(test::test_platform());
    const ReaderPair& pair = reader_pair(kind);
    ReaderStatus status;
    FindBlock block;
    Walk w;
    for (int rc = pair.find_first(p, status, path, "*.*", block, 255); rc == 0;
         rc = pair.find_next(p, status, block)) {
        w.members.push_back(block.member);
    }
    w.status = status.*pair.status;
    w.calls = p.calls;
    return w;
}

// A few calls per window of 64 KiB that a pass over the archive reads (ARC
// makes three passes: counting, comments, members).
long call_budget(size_t archive_size) { return 40 + 12 * static_cast<long>(archive_size / 65536); }

TEST(ReaderWork, ThousandsOfMembersCostAFewReads) {
    constexpr int count = 5000;
    struct Case {
        ArchiveKind kind;
        Bytes bytes;
    } cases[] = {
        {KIND_ZIP, zip_archive(count)},
        {KIND_LZH, lzh_archive(count)},
        {KIND_ARC, arc_archive(count)},
        {KIND_ARJ, arj_archive(count)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TempArchive file(c.bytes);
        Walk w = walk(c.kind, file.path());
        ASSERT_EQ(w.members.size(), static_cast<size_t>(count));
        EXPECT_EQ(w.members[count - 1].name, member_name(count - 1));
        EXPECT_EQ(w.members[count - 1].date, stamp_date);
        EXPECT_EQ(w.status, reader_pair(c.kind).contract.end_status);
        EXPECT_LE(w.calls, call_budget(c.bytes.size())) << c.bytes.size() << " bytes";
    }
}

// The 13-byte name field of an ARC header ends at its first NUL, whatever
// follows it, or holds 13 characters without one.
TEST(ReaderWork, ArcNameFieldsEndAtTheirFirstNul) {
    const std::string letters = "ABCDEFGHIJKLM";
    Bytes b;
    for (size_t length = 0; length <= 13; ++length) {
        std::string field = letters.substr(0, length);
        if (length < 13) field += '\0';
        field.resize(13, 'Z');  // what an archiver left after the NUL
        put_arc_member(b, field);
    }
    b += "\x1A";
    b += '\0';
    TempArchive file(b);
    Walk w = walk(KIND_ARC, file.path());
    ASSERT_EQ(w.members.size(), 14u);
    for (size_t length = 0; length <= 13; ++length) {
        EXPECT_EQ(w.members[length].name, letters.substr(0, length));
        EXPECT_EQ(w.members[length].stored_name, letters.substr(0, length));
    }
}

TEST(ReaderWork, PakCommentsAreCollectedOnce) {
    // A comment record for every member but each seventh, in reverse order;
    // then records that must not show: a second one for member 1, the
    // archive's own (member 0), one past the last member, one of another
    // type; after the record that ends them, one for member 7.
    constexpr int count = 4000;
    std::vector<PakRecord> records;
    for (int n = count; n >= 1; --n) {
        if (n % 7 != 0) records.push_back({static_cast<uint16_t>(n), 1, "comment " + std::to_string(n)});
    }
    records.push_back({1, 1, "second comment of member 1"});
    records.push_back({0, 1, "the archive's comment"});
    records.push_back({count + 1, 1, "past the last member"});
    records.push_back({14, 2, "not a comment"});
    records.push_back({0, 0, ""});
    records.push_back({7, 1, "after the end"});
    Bytes bytes = arc_archive(count, records);
    TempArchive file(bytes);

    Walk w = walk(KIND_ARC, file.path());
    ASSERT_EQ(w.members.size(), static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n) {
        std::string expected = n % 7 == 0 ? "" : "comment " + std::to_string(n);
        ASSERT_EQ(w.members[n - 1].description, expected) << "member " << n;
    }
    EXPECT_LE(w.calls, call_budget(bytes.size())) << bytes.size() << " bytes";

    // A comment longer than the field is cut to 29 characters.
    Bytes long_comment = arc_archive(2, {{2, 1, std::string(40, 'c')}, {0, 0, ""}});
    TempArchive small(long_comment);
    Walk two = walk(KIND_ARC, small.path());
    ASSERT_EQ(two.members.size(), 2u);
    EXPECT_EQ(two.members[1].description, std::string(29, 'c'));
}

}  // namespace
}  // namespace drav
