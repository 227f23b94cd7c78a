#include "archives/archive_input.h"

#include <limits>

namespace drav {

bool ArchiveFile::open(const std::string& path) {
    close();
    FileHandle h = no_file;
    if (platform_.open_file(path, OpenMode::read, h) != 0) return false;
    handle_ = h;
    return true;
}

void ArchiveFile::close() {
    if (handle_ != no_file) {
        platform_.close_file(handle_);
        handle_ = no_file;
    }
}

bool ArchiveFile::length(uint64_t& out) {
    if (handle_ == no_file) return false;
    return platform_.seek_file(handle_, 0, SeekFrom::end, out) == 0;
}

size_t ArchiveFile::read_at(uint64_t offset, void* buffer, size_t count) {
    if (handle_ == no_file || offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return 0;
    uint64_t position = 0;
    if (platform_.seek_file(handle_, static_cast<int64_t>(offset), SeekFrom::start, position) != 0 ||
        position != offset) {
        return 0;
    }
    size_t total = 0;
    auto* out = static_cast<char*>(buffer);
    while (total < count) {
        size_t got = 0;
        if (platform_.read_file(handle_, out + total, count - total, got) != 0 || got == 0) break;
        total += got;
    }
    return total;
}

}  // namespace drav
