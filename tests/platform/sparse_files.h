// Files with holes for the copy tests: made with data only in given extents,
// read back by range, and a probe of whether a file system keeps holes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace drav::test {

constexpr uint64_t MiB = 1u << 20;

struct Extent {
    uint64_t offset;
    uint64_t length;
};

// The byte at offset off of extent data: varies within a block, so that a
// piece copied to the wrong place shows.
inline char byte_at(uint64_t off) { return static_cast<char>('a' + (off * 7 + off / 4096) % 26); }

// Makes host path a file of size bytes holding data only in the extents.
inline void make_sparse(const std::string& path, uint64_t size, const std::vector<Extent>& extents) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    for (const Extent& e : extents) {
        std::string data(e.length, '\0');
        for (uint64_t i = 0; i < e.length; ++i) data[i] = byte_at(e.offset + i);
        ASSERT_EQ(pwrite(fd, data.data(), data.size(), static_cast<off_t>(e.offset)), static_cast<ssize_t>(data.size()));
    }
    close(fd);
}

// The bytes [off, off + len) of host path.
inline std::string read_range(const std::string& path, uint64_t off, uint64_t len) {
    int fd = open(path.c_str(), O_RDONLY);
    std::string data(len, '\0');
    ssize_t got = fd >= 0 ? pread(fd, data.data(), len, static_cast<off_t>(off)) : -1;
    if (fd >= 0) close(fd);
    data.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return data;
}

inline struct stat stat_of(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

// Whether the file system under dir keeps holes.
inline bool keeps_holes(const std::string& dir) {
    std::string probe = dir + "/probe";
    make_sparse(probe, 64 * MiB, {});
    struct stat st = stat_of(probe);
    unlink(probe.c_str());
    return static_cast<uint64_t>(st.st_blocks) * 512 < MiB;
}

// The bytes of data in the extents.
inline uint64_t data_bytes(const std::vector<Extent>& extents) {
    uint64_t data = 0;
    for (const Extent& e : extents) data += e.length;
    return data;
}

// Whether a copy of a file with these extents takes about the blocks of its
// data (a few blocks more per extent), not those of its size.
inline bool holes_kept(const std::string& path, const std::vector<Extent>& extents) {
    return static_cast<uint64_t>(stat_of(path).st_blocks) * 512 <= data_bytes(extents) + (extents.size() + 1) * 64 * 1024;
}

}  // namespace drav::test
