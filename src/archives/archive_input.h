// An archive file opened through the platform for the length of one reader
// call: reads at absolute offsets, closes itself on every path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace drav {

class ArchiveFile {
public:
    explicit ArchiveFile(Platform& p) : platform_(p) {}
    ~ArchiveFile() { close(); }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    bool open(const std::string& path);
    void close();
    // The file's length; false when it cannot be found out.
    bool length(uint64_t& out);
    // Reads up to count bytes at offset and returns how many arrived (fewer
    // at the end of the file, 0 when the offset cannot be reached).
    size_t read_at(uint64_t offset, void* buffer, size_t count);

private:
    Platform& platform_;
    FileHandle handle_ = no_file;
};

}  // namespace drav
