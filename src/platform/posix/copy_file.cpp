// Whole-file services of the copy and the tree operations: what a path names,
// whether two paths name one file, the file copy itself and the copy of a
// symbolic link.
//
// A copy never leaves a truncated file under the target's name, and never
// replaces a file unasked:
// - A new small file (its data goes in one step) is created under its name,
//   failing on an existing name, and removed again on any failure. While it
//   is written the signals that end the process from outside wait, so that
//   neither a failure nor an interruption leaves part of it.
// - A larger new file is written without a name (O_TMPFILE), gets its
//   permission bits and times and is linked to the target's name only when
//   complete (the link fails on an existing name): even a process killed in
//   the middle of a long copy leaves nothing.
// - A copy that replaces a file, or one on a file system without unnamed
//   files, goes to a temporary file beside the target
//   (".drav-copy-<pid>-<n>") renamed to the target when complete.
//
// The kernel copies the data where it can (a clone of the blocks,
// copy_file_range), else large blocks go through a buffer. A file with holes
// (fewer blocks than its size needs) is copied extent by extent: only its
// data is moved and its holes stay holes in the copy.
#include <fcntl.h>
#include <signal.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "platform/posix/dos_errors.h"
#include "platform/posix/posix_platform_impl.h"

namespace drav {

namespace {

constexpr size_t KERNEL_BLOCK = 8u << 20;   // bytes per copy_file_range call
constexpr size_t BUFFER_BLOCK = 1u << 20;   // bytes per read and write otherwise
constexpr size_t SMALLEST_BUFFER = 4096;

EntryKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::file;
    if (S_ISDIR(mode)) return EntryKind::directory;
    if (S_ISLNK(mode)) return EntryKind::symbolic_link;
    return EntryKind::special;
}

// Errors of a write: the disk is full or the file may grow no more.
bool is_write_error(int err) { return err == ENOSPC || err == EFBIG || err == EDQUOT; }

std::string directory_of(const std::string& host) {
    size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : host.substr(0, slash);
}

// A new, empty temporary file in dir, writable only by its owner for now.
int make_temporary(const std::string& dir, std::string& name) {
    static std::atomic<unsigned> counter{0};
    static const std::string process = std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = dir + (dir == "/" ? "" : "/") + ".drav-copy-" + process + "-" + std::to_string(counter++);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// How a copy makes its target (see the top of this file).
enum class Scheme { in_place, unnamed, temporary };

// A file of at most this size is copied in one step (one copy_file_range, or
// one read and write), short enough to be written under its own name.
constexpr uint64_t ONE_STEP = BUFFER_BLOCK;

// While held (when asked), the signals that end the process from outside
// wait; they arrive when it ends. The signals of a fault are not held.
class QuietSignals {
public:
    explicit QuietSignals(bool hold) : held_(hold) {
        static const sigset_t quiet = [] {
            sigset_t set;
            sigfillset(&set);
            for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&set, sig);
            return set;
        }();
        if (held_) pthread_sigmask(SIG_BLOCK, &quiet, &before_);
    }
    ~QuietSignals() {
        if (held_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    QuietSignals(const QuietSignals&) = delete;
    QuietSignals& operator=(const QuietSignals&) = delete;

private:
    bool held_;
    sigset_t before_{};
};

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

// The buffer of a copy through memory: as large as can be had, down to a
// page; null with errno set when not even that.
std::unique_ptr<char[]> copy_buffer(size_t& size) {
    std::unique_ptr<char[]> buffer;
    for (size = BUFFER_BLOCK; !buffer && size >= SMALLEST_BUFFER;) {
        buffer.reset(new (std::nothrow) char[size]);
        if (!buffer) size /= 2;
    }
    if (!buffer) errno = ENOMEM;
    return buffer;
}

// Whether a file has holes: it holds fewer blocks than its size needs.
bool has_holes(const struct stat& st) {
    return S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_blocks) * 512 < static_cast<uint64_t>(st.st_size);
}

// Copies the bytes [from, end) of in to the same place in out, through the
// kernel while it can (kernel: cleared when this pair needs the buffer).
// progress is told the offset reached, holes before it included.
CopyStep copy_extent(int in, int out, uint64_t from, uint64_t end, const std::function<bool(uint64_t)>& progress,
                     bool& kernel, std::unique_ptr<char[]>& buffer, size_t& buffer_size) {
    uint64_t at = from;
    while (at < end && kernel) {
        off64_t in_off = static_cast<off64_t>(at), out_off = in_off;
        size_t want = static_cast<size_t>(std::min<uint64_t>(end - at, KERNEL_BLOCK));
        ssize_t n = copy_file_range(in, &in_off, out, &out_off, want, 0);
        if (n == 0) return CopyStep::none;  // the source was cut short meanwhile
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF ||
                errno == EPERM) {
                kernel = false;
                break;
            }
            return is_write_error(errno) ? CopyStep::write : CopyStep::read;
        }
        at += static_cast<uint64_t>(n);
        if (progress && !progress(at)) return CopyStep::aborted;
    }
    if (at < end && !buffer && !(buffer = copy_buffer(buffer_size))) return CopyStep::read;
    while (at < end) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(end - at, buffer_size));
        ssize_t got = pread(in, buffer.get(), want, static_cast<off_t>(at));
        if (got < 0) {
            if (errno == EINTR) continue;
            return CopyStep::read;
        }
        if (got == 0) return CopyStep::none;
        for (ssize_t put = 0; put < got;) {
            ssize_t n = pwrite(out, buffer.get() + put, static_cast<size_t>(got - put), static_cast<off_t>(at) + put);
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

// Copies a file with holes: each extent of data to its place, then the
// target is given the source's size (a hole at the end included). Returns
// false, with nothing written, when the file system of in cannot tell data
// from holes: then the whole file is copied.
bool copy_sparse(int in, int out, uint64_t size, const std::function<bool(uint64_t)>& progress, uint64_t& copied,
                 CopyStep& step) {
    bool kernel = true;
    std::unique_ptr<char[]> buffer;
    size_t buffer_size = 0;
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
        step = copy_extent(in, out, static_cast<uint64_t>(data), static_cast<uint64_t>(hole), progress, kernel,
                           buffer, buffer_size);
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

// Copies the data of in to out. 0, or the failed step with errno set.
// clone: first try a clone of the whole file, where the file system shares
// blocks; cleared when the file systems of the pair cannot clone at all.
// holes: the source has holes, to be kept.
CopyStep copy_data(int in, int out, uint64_t size, bool holes, const std::function<bool(uint64_t)>& progress,
                   uint64_t& copied, bool& clone) {
    copied = 0;
    if (clone && size > 0) {
        if (ioctl(out, FICLONE, in) == 0) {
            copied = size;
            if (progress && !progress(copied)) return CopyStep::aborted;
            return CopyStep::none;
        }
        if (errno == EOPNOTSUPP || errno == EXDEV || errno == ENOTTY) clone = false;
    }
    if (holes) {
        CopyStep step = CopyStep::none;
        if (copy_sparse(in, out, size, progress, copied, step)) return step;
    }
    bool kernel = true;
    while (kernel) {
        ssize_t n = copy_file_range(in, nullptr, out, nullptr, KERNEL_BLOCK, 0);
        if (n == 0) return CopyStep::none;
        if (n < 0) {
            if (errno == EINTR) continue;
            if (copied == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                                errno == EBADF || errno == EPERM)) {
                kernel = false;  // this pair of files needs the buffer
                break;
            }
            return is_write_error(errno) ? CopyStep::write : CopyStep::read;
        }
        copied += static_cast<uint64_t>(n);
        if (progress && !progress(copied)) return CopyStep::aborted;
    }

    size_t size_wanted = 0;
    std::unique_ptr<char[]> buffer = copy_buffer(size_wanted);
    if (!buffer) return CopyStep::read;
    posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    for (;;) {
        ssize_t got = read(in, buffer.get(), size_wanted);
        if (got < 0) {
            if (errno == EINTR) continue;
            return CopyStep::read;
        }
        if (got == 0) return CopyStep::none;
        for (ssize_t put = 0; put < got;) {
            ssize_t n = write(out, buffer.get() + put, static_cast<size_t>(got - put));
            if (n < 0) {
                if (errno == EINTR) continue;
                return CopyStep::write;
            }
            put += n;
        }
        copied += static_cast<uint64_t>(got);
        if (progress && !progress(copied)) return CopyStep::aborted;
    }
}

}  // namespace

int PosixPlatform::entry_kind(const std::string& path, EntryKind& kind, bool follow_links) {
    kind = EntryKind::missing;
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    if (!r.exists) return 0;
    struct stat st;
    int rc = follow_links ? stat(r.host.c_str(), &st) : lstat(r.host.c_str(), &st);
    if (rc == 0) kind = kind_of(st.st_mode);
    return 0;
}

bool PosixPlatform::same_file(const std::string& a, const std::string& b) {
    ResolvedPath ra, rb;
    if (resolve(a, ra) || resolve(b, rb) || !ra.exists || !rb.exists) return false;
    struct stat sa, sb;
    return stat(ra.host.c_str(), &sa) == 0 && stat(rb.host.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int PosixPlatform::copy_file(const std::string& source, const std::string& target, const CopyCallbacks& callbacks,
                             CopyFailure& failure) {
    failure = CopyFailure{};
    auto failed = [&](CopyStep step, int err, int dos) {
        failure.step = step;
        failure.host_error = err;
        return fail(dos);
    };

    // The source by its name as given where it exists so, else looked up
    // ignoring case. Never blocks on a FIFO; what it opens is checked before
    // any byte is read.
    const int read_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    ResolvedPath from;
    if (int rc = lexical_path(source, from)) return failed(CopyStep::open_source, 0, rc);
    Fd in{open(from.host.c_str(), read_flags)};
    if (in.fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        if (int rc = resolve(source, from)) return failed(CopyStep::open_source, 0, rc);
        if (!from.exists) return failed(CopyStep::open_source, ENOENT, DOS_FILE_NOT_FOUND);
        in.fd = open(from.host.c_str(), read_flags);
    }
    if (in.fd < 0) return failed(CopyStep::open_source, errno, dos_error_of_errno(errno, false));
    struct stat st;
    if (fstat(in.fd, &st) != 0) return failed(CopyStep::open_source, errno, DOS_ACCESS_DENIED);
    if (S_ISDIR(st.st_mode)) return failed(CopyStep::open_source, EISDIR, DOS_ACCESS_DENIED);
    if (!S_ISREG(st.st_mode)) return failed(CopyStep::special_source, 0, DOS_ACCESS_DENIED);
    // O_NONBLOCK stays: it changes nothing for a regular file.

    ResolvedPath to;
    if (int rc = resolve(target, to)) return failed(CopyStep::create_target, 0, rc);
    if (to.exists) {
        struct stat ts;
        if (stat(to.host.c_str(), &ts) == 0) {
            if (ts.st_dev == st.st_dev && ts.st_ino == st.st_ino)
                return failed(CopyStep::same_file, 0, DOS_ACCESS_DENIED);
            // As DOS: a directory or a read-only file is not overwritten.
            if (S_ISDIR(ts.st_mode) || (S_ISREG(ts.st_mode) && !(ts.st_mode & S_IWUSR)))
                return failed(CopyStep::create_target, EACCES, DOS_ACCESS_DENIED);
        }
        if (callbacks.replace_existing && !callbacks.replace_existing())
            return failed(CopyStep::declined, 0, DOS_ACCESS_DENIED);
    }

    // The source's permission bits, made writable by the owner (set-user and
    // set-group bits are not carried to a file of another owner).
    const mode_t mode = (st.st_mode & 0777) | S_IWUSR;
    const std::string dir = directory_of(to.host);
    for (;;) {
        // The target directory as the lookup of the target left it, when it
        // can; then the target is named relative to it.
        const int dirfd = names_.descriptor(dir);
        const int at = dirfd >= 0 ? dirfd : AT_FDCWD;
        const std::string& name = dirfd >= 0 ? to.components.back() : to.host;
        const Scheme scheme = to.exists                                     ? Scheme::temporary
                              : static_cast<uint64_t>(st.st_size) <= ONE_STEP ? Scheme::in_place
                              : unnamed_files_                              ? Scheme::unnamed
                                                                            : Scheme::temporary;
        std::string temporary;
        QuietSignals quiet{scheme == Scheme::in_place};
        Fd out;
        if (scheme == Scheme::in_place)
            out.fd = openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        else if (scheme == Scheme::unnamed)
            out.fd = openat(at, dirfd >= 0 ? "." : dir.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
        else
            out.fd = make_temporary(dir, temporary);
        if (scheme == Scheme::unnamed && out.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            unnamed_files_ = false;
            continue;
        }
        if (out.fd < 0) {
            // A name made by another program since the lookup is not replaced.
            int err = errno;
            return failed(CopyStep::create_target, err, err == EEXIST ? DOS_ACCESS_DENIED : dos_error_of_errno(err, false));
        }
        // Removes the new file, named or not: the file made under the
        // target's name goes only while the name still holds it.
        auto remove_new_file = [&] {
            if (scheme == Scheme::temporary) {
                unlink(temporary.c_str());
            } else if (scheme == Scheme::in_place || out.fd < 0) {
                struct stat mine, named;
                if (out.fd < 0 || (fstat(out.fd, &mine) == 0 && fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                                   mine.st_dev == named.st_dev && mine.st_ino == named.st_ino))
                    unlinkat(at, name.c_str(), 0);
            }
        };
        auto discard = [&](CopyStep step, int err) {
            remove_new_file();
            close(out.fd);
            out.fd = -1;
            return failed(step, err, step == CopyStep::write  ? DOS_DISK_FULL
                                     : step == CopyStep::read ? DOS_GENERAL_FAILURE
                                                              : DOS_ACCESS_DENIED);
        };

        // Whether the pair can clone is asked once per source file system
        // and target directory.
        bool clone = !(no_clone_.device == st.st_dev && no_clone_.directory == dir);
        uint64_t copied = 0;
        CopyStep step =
            copy_data(in.fd, out.fd, static_cast<uint64_t>(st.st_size), has_holes(st), callbacks.progress, copied, clone);
        if (!clone) no_clone_ = {st.st_dev, dir};
        if (step != CopyStep::none) return discard(step, step == CopyStep::aborted ? 0 : errno);

        if (scheme == Scheme::temporary || (mode & ~umask_) != mode) fchmod(out.fd, mode);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out.fd, times);

        int err = scheme == Scheme::unnamed ? link_unnamed(out.fd, dirfd, name) : 0;
        if (err == ENOENT && scheme == Scheme::unnamed && !unnamed_files_) {
            // This process may not link an unnamed file after all: the copy
            // is made again under a temporary name.
            if (lseek(in.fd, 0, SEEK_SET) != 0) return discard(CopyStep::read, errno);
            continue;
        }
        if (err) return discard(CopyStep::create_target, err);
        // Closing reports the last write errors of some file systems: then
        // the new file goes.
        int closed = close(out.fd);
        out.fd = -1;
        if (closed != 0) {
            err = errno;
            remove_new_file();
            return failed(CopyStep::write, err, DOS_DISK_FULL);
        }
        if (scheme == Scheme::temporary) {
            err = to.exists ? (rename(temporary.c_str(), to.host.c_str()) == 0 ? 0 : errno)
                            : rename_noreplace(temporary, to.host);
            if (err) {
                unlink(temporary.c_str());
                return failed(CopyStep::create_target, err, DOS_ACCESS_DENIED);
            }
        }
        names_.added(dir, to.components.empty() ? std::string() : to.components.back());
        return 0;
    }
}

int PosixPlatform::link_unnamed(int fd, int dirfd, const std::string& path) {
    if (dirfd < 0) dirfd = AT_FDCWD;
    if (link_by_descriptor_) {
        if (linkat(fd, "", dirfd, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT && errno != EPERM) return errno;
        link_by_descriptor_ = false;  // needs a right this process lacks
    }
    // Through the descriptor's name in /proc, which needs no right.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), dirfd, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    int err = errno;
    if (err == ENOENT && access("/proc/self/fd", F_OK) != 0) unnamed_files_ = false;
    return err;
}

int PosixPlatform::copy_symbolic_link(const std::string& source, const std::string& target) {
    DirectoryChange change{names_};
    ResolvedPath from, to;
    if (int rc = resolve(source, from)) return rc;
    if (int rc = resolve(target, to)) return rc;
    if (to.exists) return fail(DOS_ACCESS_DENIED);
    std::string text(4096, '\0');
    ssize_t n = readlink(from.host.c_str(), text.data(), text.size());
    if (n < 0) return fail_errno(errno);
    text.resize(static_cast<size_t>(n));
    if (symlink(text.c_str(), to.host.c_str()) != 0) return fail_errno(errno, true);
    return 0;
}

}  // namespace drav
