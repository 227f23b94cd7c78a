// Reading an archive file through the platform.
//
// ArchiveFile is the file opened for the length of one reader call: reads at
// absolute offsets, closes itself on every path.
//
// ArchiveWindow is a run of the file's bytes read in one go and kept in the
// caller's FindBlock between calls, so a reader walking a chain of headers
// opens the file once per window instead of once per header. Copies of a
// block share the bytes, which never change once read; a call that needs
// bytes the window does not hold reads a new window there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// Bytes a window holds: bytes[0] is the file's byte at start.
struct WindowBytes {
    uint64_t start = 0;
    std::vector<uint8_t> bytes;
};

// Header chains: large enough for hundreds of small members per read, small
// enough that a chain of large members costs little more than the headers.
constexpr size_t chain_window_size = 64 * 1024;

struct ArchiveWindow {
    std::shared_ptr<const WindowBytes> held;
    uint64_t file_length = 0;  // as the latest read found it
};

// What window_view hands out: up to the count bytes asked for (fewer where
// the file ends, none past it). unreadable: the file could not be opened (or
// no memory was left for the window: no_memory). The bytes stay valid until
// the next window_view on the same window.
struct ByteView {
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool unreadable = false;
    bool no_memory = false;
};

// The count bytes at offset of the file at path. When the window does not
// hold them all, reads a new window of max(count, window_size) bytes at
// offset (no further than the end of the file).
ByteView window_view_read(Platform& p, const std::string& path, ArchiveWindow& w, uint64_t offset, size_t count,
                          size_t window_size);
inline ByteView window_view(Platform& p, const std::string& path, ArchiveWindow& w, uint64_t offset, size_t count,
                            size_t window_size = chain_window_size) {
    // Nearly every call is for bytes the window holds.
    if (const WindowBytes* held = w.held.get();
        held && offset >= held->start && offset - held->start <= held->bytes.size() &&
        held->bytes.size() - (offset - held->start) >= count) {
        return {held->bytes.data() + (offset - held->start), count, false, false};
    }
    return window_view_read(p, path, w, offset, count, window_size);
}

}  // namespace drav
