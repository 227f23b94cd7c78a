/*
 * Implements the reads declared alongside: ArchiveFile wraps a platform handle, seeking to
 * absolute offsets and looping over short reads, and window_view_read refills an ArchiveWindow
 * when the inline check in window_view misses. A refill puts a new shared block in the window
 * instead of changing the old one, so copies of the block that still share the old bytes keep them
 * unchanged.
 */
#include "archives/archive_input.h"

#include <algorithm>
#include <limits>
#include <new>

namespace drav {

bool ArchiveFile::open(const std::string& path) {
    // Closing first means reopening never leaves an earlier handle open; handle_ is set only on
    // success, so a failed open leaves the object closed.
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
    // The end position is the length; the file position is left there, which is harmless because
    // read_at always seeks first.
    return platform_.seek_file(handle_, 0, SeekFrom::end, out) == 0;
}

size_t ArchiveFile::read_at(uint64_t offset, void* buffer, size_t count) {
    // An offset past the int64 range cannot be passed to the signed seek.
    if (handle_ == no_file || offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return 0;
    uint64_t position = 0;
    if (platform_.seek_file(handle_, static_cast<int64_t>(offset), SeekFrom::start, position) != 0 ||
        position != offset) {
        return 0;
    }
    size_t total = 0;
    auto* out = static_cast<char*>(buffer);
    // Short reads are repeated; an error or a read of 0 bytes (end of file) stops with what
    // arrived.
    while (total < count) {
        size_t got = 0;
        if (platform_.read_file(handle_, out + total, count - total, got) != 0 || got == 0) break;
        total += got;
    }
    return total;
}

namespace {
ByteView view_of(const WindowBytes& held, uint64_t offset, size_t count) {
    size_t at = static_cast<size_t>(offset - held.start);
    // Clips to the bytes held: a window at 100 holding 50 bytes, asked for 20 at 140, gives 10.
    return {held.bytes.data() + at, std::min(count, held.bytes.size() - at), false, false};
}
bool holds(const WindowBytes* held, uint64_t offset, size_t count) {
    // Compares what is left against count instead of adding, so no sum can overflow.
    return held && offset >= held->start && offset - held->start <= held->bytes.size() &&
           held->bytes.size() - (offset - held->start) >= count;
}
}  // namespace

ByteView window_view_read(Platform& p, const std::string& path, ArchiveWindow& w, uint64_t offset, size_t count,
                          size_t window_size) {
    if (holds(w.held.get(), offset, count)) return view_of(*w.held, offset, count);
    // The held window ends at the end of the file and already holds all that
    // is left from offset on: nothing more can be read.
    if (w.held && offset >= w.held->start && offset - w.held->start <= w.held->bytes.size() &&
        w.held->start + w.held->bytes.size() >= w.file_length) {
        return view_of(*w.held, offset, count);
    }
    ArchiveFile file(p);
    if (!file.open(path)) return {nullptr, 0, true, false};
    uint64_t length = 0;
    if (!file.length(length)) return {nullptr, 0, true, false};
    std::shared_ptr<WindowBytes> fresh;
    try {
        fresh = std::make_shared<WindowBytes>();
        // Bytes no copy of the block shares any more: their memory takes
        // the next window (walking a big directory touches no new pages).
        if (w.held && w.held.use_count() == 1) fresh->bytes = std::move(const_cast<WindowBytes&>(*w.held).bytes);
        uint64_t left = length > offset ? length - offset : 0;
        // A window of max(count, window_size) clipped to the file's end: length 100000, offset
        // 90000, count 34 gives 10000 bytes; an offset past the end gives an empty window.
        fresh->bytes.resize(static_cast<size_t>(std::min<uint64_t>(std::max(count, window_size), left)));
    } catch (const std::bad_alloc&) {
        return {nullptr, 0, true, true};
    }
    fresh->start = offset;
    // Shrinks to what actually arrived, so a file that got shorter still yields a clipped view.
    fresh->bytes.resize(file.read_at(offset, fresh->bytes.data(), fresh->bytes.size()));
    w.held = std::move(fresh);
    // Kept so the end-of-file case above can answer later calls without reopening.
    w.file_length = length;
    return view_of(*w.held, offset, count);
}

}  // namespace drav
