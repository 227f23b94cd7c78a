#include "platform/posix/copy_data.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace drav {

namespace {

constexpr size_t KERNEL_BLOCK = 8u << 20;  // bytes per copy_file_range call
constexpr size_t SMALLEST_BUFFER = 4096;

// Errors of a write: the disk is full or the file may grow no more.
bool is_write_error(int err) { return err == ENOSPC || err == EFBIG || err == EDQUOT; }

// Errors of copy_file_range that mean this pair of files needs the buffer.
bool kernel_refuses(int err) {
    return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EBADF || err == EPERM;
}

// The buffer of a copy through memory: as large as can be had, down to a
// page; null with errno set when not even that.
std::unique_ptr<char[]> copy_buffer(size_t& size) {
    std::unique_ptr<char[]> buffer;
    for (size = COPY_BUFFER_BLOCK; !buffer && size >= SMALLEST_BUFFER;) {
        buffer.reset(new (std::nothrow) char[size]);
        if (!buffer) size /= 2;
    }
    if (!buffer) errno = ENOMEM;
    return buffer;
}

// Copies a file with holes: each extent of data to its place, then the
// target is given the source's size (a hole at the end included). Returns
// false, with nothing written, when the file system of in cannot tell data
// from holes: then the whole file is copied.
bool copy_sparse(int in, int out, uint64_t size, const CopyProgress& progress, uint64_t& copied, CopyRoute& route,
                 CopyStep& step) {
    uint64_t at = 0;
    for (;;) {
        off_t data = lseek(in, static_cast<off_t>(at), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // no data after at: the rest is a hole
            if (at == 0 && (errno == EINVAL || errno == EOPNOTSUPP)) return false;
            step = CopyStep::read;
            return true;
        }
        off_t hole = lseek(in, data, SEEK_HOLE);
        if (hole < 0) {
            step = CopyStep::read;
            return true;
        }
        if (static_cast<uint64_t>(data) > at && progress && !progress(static_cast<uint64_t>(data))) {
            step = CopyStep::aborted;
            return true;
        }
        uint64_t extent = static_cast<uint64_t>(data);
        step = copy_bytes(in, out, extent, static_cast<uint64_t>(hole), COPY_EXTENT, route, progress);
        if (step != CopyStep::none) return true;
        at = static_cast<uint64_t>(hole);
        copied = at;
    }
    // The length the source has now, as a copy through its end would give.
    struct stat now;
    uint64_t length = fstat(in, &now) == 0 ? static_cast<uint64_t>(now.st_size) : size;
    if (ftruncate(out, static_cast<off_t>(length)) != 0) {
        if (errno == EINVAL) errno = EFBIG;  // longer than a file there may be
        step = CopyStep::write;
        return true;
    }
    copied = length;
    step = progress && length > at && !progress(length) ? CopyStep::aborted : CopyStep::none;
    return true;
}

}  // namespace

CopyStep copy_bytes(int in, int out, uint64_t& at, uint64_t end, CopyMode mode, CopyRoute& route,
                    const CopyProgress& progress) {
    const uint64_t from = at;
    while (at < end && route.kernel) {
        off64_t in_off = static_cast<off64_t>(at), out_off = in_off;
        size_t want = static_cast<size_t>(std::min<uint64_t>(end - at, KERNEL_BLOCK));
        ssize_t n = mode.at_offsets ? copy_file_range(in, &in_off, out, &out_off, want, 0)
                                    : copy_file_range(in, nullptr, out, nullptr, want, 0);
        if (n == 0) return CopyStep::none;  // the end of the source (or it was cut short meanwhile)
        if (n < 0) {
            if (errno == EINTR) continue;
            if ((mode.late_fallback || at == from) && kernel_refuses(errno)) {
                route.kernel = false;
                break;
            }
            return is_write_error(errno) ? CopyStep::write : CopyStep::read;
        }
        at += static_cast<uint64_t>(n);
        if (progress && !progress(at)) return CopyStep::aborted;
    }
    if (at < end && !route.buffer) {
        if (!(route.buffer = copy_buffer(route.buffer_size))) return CopyStep::read;
        if (!mode.at_offsets) posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    char* buffer = route.buffer.get();
    while (at < end) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(end - at, route.buffer_size));
        ssize_t got = mode.at_offsets ? pread(in, buffer, want, static_cast<off_t>(at)) : read(in, buffer, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            return CopyStep::read;
        }
        if (got == 0) return CopyStep::none;
        for (ssize_t put = 0; put < got;) {
            const size_t rest = static_cast<size_t>(got - put);
            ssize_t n = mode.at_offsets ? pwrite(out, buffer + put, rest, static_cast<off_t>(at) + put)
                                        : write(out, buffer + put, rest);
            if (n < 0) {
                if (errno == EINTR) continue;
                return CopyStep::write;
            }
            put += n;
        }
        at += static_cast<uint64_t>(got);
        if (progress && !progress(at)) return CopyStep::aborted;
    }
    return CopyStep::none;
}

CopyStep copy_data(int in, int out, uint64_t size, bool holes, const CopyProgress& progress, uint64_t& copied,
                   CopyRoute& route) {
    copied = 0;
    if (route.clone && size > 0) {
        if (ioctl(out, FICLONE, in) == 0) {
            copied = size;
            if (progress && !progress(copied)) return CopyStep::aborted;
            return CopyStep::none;
        }
        if (errno == EOPNOTSUPP || errno == EXDEV || errno == ENOTTY) route.clone = false;
    }
    if (holes) {
        CopyStep step = CopyStep::none;
        if (copy_sparse(in, out, size, progress, copied, route, step)) return step;
    }
    return copy_bytes(in, out, copied, UINT64_MAX, COPY_STREAM, route, progress);
}

}  // namespace drav
