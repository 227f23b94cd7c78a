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
// The data itself is moved by copy_data (copy_data.h). A file with holes
// (fewer blocks than its size needs) keeps its holes in the copy.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/posix/copy_data.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/posix_platform_impl.h"

namespace drav {

namespace {

EntryKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::file;
    if (S_ISDIR(mode)) return EntryKind::directory;
    if (S_ISLNK(mode)) return EntryKind::symbolic_link;
    return EntryKind::special;
}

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
constexpr uint64_t ONE_STEP = COPY_BUFFER_BLOCK;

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

// Whether a file has holes: it holds fewer blocks than its size needs.
bool has_holes(const struct stat& st) {
    return S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_blocks) * 512 < static_cast<uint64_t>(st.st_size);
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
        CopyRoute route;
        route.clone = !(no_clone_.device == st.st_dev && no_clone_.directory == dir);
        uint64_t copied = 0;
        CopyStep step =
            copy_data(in.fd, out.fd, static_cast<uint64_t>(st.st_size), has_holes(st), callbacks.progress, copied, route);
        if (!route.clone) no_clone_ = {st.st_dev, dir};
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
