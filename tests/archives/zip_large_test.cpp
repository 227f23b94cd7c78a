// Archives beyond the limits of the classic ZIP end record, written here:
// no archiver at hand makes 70,000 members quickly, and the test needs to
// know exactly what each central header holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_types.h"
#include "reader_fixture.h"

namespace drav {
namespace {

void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
void put64(std::string& s, uint64_t v) {
    put32(s, static_cast<uint32_t>(v));
    put32(s, static_cast<uint32_t>(v >> 32));
}

std::string member_name(uint32_t i) { return "folder/member-" + std::to_string(i) + ".dat"; }

// A ZIP of count empty members (central directory only; the readers never
// look at local headers) with Zip64 end records. Every member with an odd
// number has sizes of 0xFFFFFFFF and its true sizes (5 GB and 3 GB) in a
// Zip64 extra field.
std::string zip64_archive(uint32_t count) {
    std::string cd;
    for (uint32_t i = 0; i < count; ++i) {
        bool big = i % 2 == 1;
        std::string name = member_name(i);
        std::string extra;
        if (big) {
            put16(extra, 0x0001);
            put16(extra, 16);
            put64(extra, 5000000000ull);  // uncompressed
            put64(extra, 3000000000ull);  // compressed
        }
        put32(cd, 0x02014B50);
        put16(cd, (3 << 8) | 45);            // made by UNIX
        put16(cd, 45);
        put16(cd, 0);                        // flag
        put16(cd, 0);                        // stored
        put16(cd, pack_dos_time(4, 5, 6));
        put16(cd, pack_dos_date(2001, 2, 3));
        put32(cd, 0);
        put32(cd, big ? 0xFFFFFFFF : i);     // compressed
        put32(cd, big ? 0xFFFFFFFF : i);     // uncompressed
        put16(cd, static_cast<uint32_t>(name.size()));
        put16(cd, static_cast<uint32_t>(extra.size()));
        put16(cd, 0);
        put16(cd, 0);
        put16(cd, 0);
        put32(cd, 0100644u << 16);
        put32(cd, 0);
        cd += name + extra;
    }
    std::string zip = cd;
    uint64_t record64 = zip.size();
    put32(zip, 0x06064B50);
    put64(zip, 44);
    put16(zip, 45);
    put16(zip, 45);
    put32(zip, 0);
    put32(zip, 0);
    put64(zip, count);
    put64(zip, count);
    put64(zip, cd.size());
    put64(zip, 0);                           // the directory starts the file
    put32(zip, 0x07064B50);
    put32(zip, 0);
    put64(zip, record64);
    put32(zip, 1);
    put32(zip, 0x06054B50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 0xFFFF);
    put16(zip, 0xFFFF);
    put32(zip, 0xFFFFFFFF);
    put32(zip, 0xFFFFFFFF);
    put16(zip, 0);
    return zip;
}

TEST(ZipReader, Zip64WithMoreMembersThanTheClassicRecordCounts) {
    const uint32_t count = 70000;  // > 65,535, and a directory of several MiB
    auto path = std::filesystem::temp_directory_path() / ("drav-zip64-" + std::to_string(getpid()) + ".zip");
    {
        std::string zip = zip64_archive(count);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(zip.data(), 1, zip.size(), f), zip.size());
        std::fclose(f);
    }
    auto l = test::list_archive(KIND_ZIP, path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(l.status, ZIP_END);
    ASSERT_EQ(l.members.size(), count);
    // Every member, also those whose headers straddle two reads, in order.
    for (uint32_t i = 0; i < count; ++i) {
        const MemberData& m = l.members[i];
        ASSERT_EQ(m.name, "member-" + std::to_string(i) + ".dat") << i;
        ASSERT_EQ(m.size, i % 2 ? 5000000000ull : i) << i;
        ASSERT_EQ(m.packed_size, i % 2 ? 3000000000ull : i) << i;
        ASSERT_EQ(m.attribute, ATTR_ARCHIVE) << i;
    }
}

}  // namespace
}  // namespace drav
