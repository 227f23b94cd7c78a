// Files and directories: open, create, read, write, seek, times, delete,
// rename, make and remove directory. Handles are host file descriptors.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/file_io.h"
#include "platform/posix/dos_xattr.h"
#include "platform/posix/host_time.h"
#include "platform/posix/posix_platform_impl.h"

namespace drav {

namespace {

bool is_directory(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS read-only bit: the owner may not write (a symbolic link is followed).
bool is_read_only(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

bool same_entry(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

int rename_noreplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // File systems without RENAME_NOREPLACE: a file is linked to its new name
    // (which fails on an existing name) and unlinked from the old one.
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) {
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            return 0;
        }
        if (errno != EPERM && errno != ENOTSUP && errno != EXDEV) return errno;
    }
    if (lstat(to.c_str(), &st) == 0) return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}


int PosixPlatform::open_file(const std::string& path, OpenMode mode, FileHandle& h) {
    h = no_file;
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    if (!r.exists) return fail(DOS_FILE_NOT_FOUND);
    int flags = mode == OpenMode::read ? O_RDONLY : mode == OpenMode::write ? O_WRONLY : O_RDWR;
    // A read-only file is not opened for writing, also not for a user (root)
    // whom the host would let through.
    if (mode != OpenMode::read && is_read_only(r.host)) return fail(DOS_ACCESS_DENIED);
    // Opened without waiting: a FIFO with no writer, or a device, would
    // otherwise block the open (and whoever browses a directory with one).
    int fd = open(r.host.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail_errno(errno == ENXIO ? EACCES : errno);
    struct stat st;
    bool usable = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);  // DOS opens no directory as a file
    // Only a regular file is read as data. A device or a FIFO may still be
    // written to (a printer named as a file).
    if (usable && !S_ISREG(st.st_mode)) usable = mode != OpenMode::read && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
    if (!usable || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return fail(DOS_ACCESS_DENIED);
    }
    h = fd;
    return 0;
}

namespace {
mode_t create_mode(uint8_t attributes) { return (attributes & ATTR_READ_ONLY) ? 0444 : 0666; }
}  // namespace

int PosixPlatform::create_file(const std::string& path, uint8_t attributes, FileHandle& h) {
    DirectoryChange change{names_};
    h = no_file;
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    if (r.exists && (is_directory(r.host) || is_read_only(r.host))) return fail(DOS_ACCESS_DENIED);
    int fd = open(r.host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, create_mode(attributes));
    if (fd < 0) return fail_errno(errno);
    if (attributes & (ATTR_HIDDEN | ATTR_SYSTEM)) write_dos_attrib(r.host, attributes & 0x27);
    h = fd;
    return 0;
}

int PosixPlatform::create_new_file(const std::string& path, uint8_t attributes, FileHandle& h) {
    DirectoryChange change{names_};
    h = no_file;
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    if (r.exists) return fail(DOS_FILE_EXISTS);  // also a name that differs only in case
    int fd = open(r.host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  create_mode(attributes));
    if (fd < 0) return fail_errno(errno);
    if (attributes & (ATTR_HIDDEN | ATTR_SYSTEM)) write_dos_attrib(r.host, attributes & 0x27);
    h = fd;
    return 0;
}

int PosixPlatform::read_file(FileHandle h, void* buffer, size_t count, size_t& got) {
    got = 0;
    while (got < count) {
        ssize_t n = read(h, static_cast<char*>(buffer) + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail_errno(errno);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return 0;
}

int PosixPlatform::write_file(FileHandle h, const void* buffer, size_t count, size_t& written) {
    written = 0;
    while (written < count) {
        ssize_t n = write(h, static_cast<const char*>(buffer) + written, count - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail_errno(errno);
        }
        written += static_cast<size_t>(n);
    }
    return 0;
}

int PosixPlatform::seek_file(FileHandle h, int64_t offset, SeekFrom from, uint64_t& position) {
    int whence = from == SeekFrom::start ? SEEK_SET : from == SeekFrom::current ? SEEK_CUR : SEEK_END;
    off_t pos = lseek(h, static_cast<off_t>(offset), whence);
    if (pos < 0) return fail_errno(errno);
    position = static_cast<uint64_t>(pos);
    return 0;
}

int PosixPlatform::close_file(FileHandle h) {
    if (close(h) != 0) return fail(DOS_INVALID_HANDLE);
    return 0;
}

int PosixPlatform::file_time(FileHandle h, uint16_t& time, uint16_t& date) {
    struct stat st;
    if (fstat(h, &st) != 0) return fail_errno(errno);
    pack_host_time(st.st_mtim.tv_sec, time, date);
    return 0;
}

int PosixPlatform::set_file_time(FileHandle h, uint16_t time, uint16_t date) {
    time_t t = unpack_dos_time(time, date);
    if (t == static_cast<time_t>(-1)) return fail(DOS_INVALID_FUNCTION);
    struct timespec ts[2];
    ts[0].tv_sec = 0;
    ts[0].tv_nsec = UTIME_OMIT;  // the access time stays
    ts[1].tv_sec = t;
    ts[1].tv_nsec = 0;
    if (futimens(h, ts) != 0) return fail_errno(errno);
    return 0;
}

int PosixPlatform::delete_file(const std::string& path) {
    DirectoryChange change{names_};
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    struct stat st;
    if (!r.exists || lstat(r.host.c_str(), &st) != 0) return fail(DOS_FILE_NOT_FOUND);
    if (S_ISDIR(st.st_mode)) return fail(DOS_ACCESS_DENIED);
    // DOS deletes no read-only file. A symbolic link is removed itself.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return fail(DOS_ACCESS_DENIED);
    // Names kept of this directory follow the delete (a run of deletes, each
    // with its lookups, reads the directory once instead of once a file).
    std::string dir = parent_of(r);
    bool kept = !dir.empty() && names_.before_removing(dir);
    if (unlink(r.host.c_str()) != 0) return fail_errno(errno);
    if (kept) {
        names_.removed(dir, r.components.back());
        change.keep = true;
    }
    return 0;
}

int PosixPlatform::rename_file(const std::string& from, const std::string& to) {
    DirectoryChange change{names_};
    ResolvedPath a, b;
    if (int rc = resolve(from, a)) return rc;
    if (!a.exists) return fail(DOS_FILE_NOT_FOUND);
    if (int rc = resolve(to, b)) return rc;
    if (a.drive != b.drive) return fail(DOS_NOT_SAME_DEVICE);
    std::string target = b.host;
    if (b.exists) {
        // The target name exists, unless it is the source itself under
        // another letter case: then the rename changes the case.
        if (!same_entry(a.host, b.host)) return fail(DOS_ACCESS_DENIED);
        std::string given = name_part(to);
        if (given.empty() || given == b.components.back()) return 0;
        target = b.host.substr(0, b.host.size() - b.components.back().size()) + given;
        if (rename(a.host.c_str(), target.c_str()) != 0) return fail_errno(errno);
        return 0;
    }
    if (int err = rename_noreplace(a.host, target)) {
        if (err == EEXIST || err == ENOTEMPTY) return fail(DOS_ACCESS_DENIED);
        return fail_errno(err, err == ENOENT);
    }
    return 0;
}

int PosixPlatform::make_directory(const std::string& path) {
    DirectoryChange change{names_};
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    if (r.exists) return fail(DOS_ACCESS_DENIED);
    if (mkdir(r.host.c_str(), 0777) != 0) return fail_errno(errno, true);
    return 0;
}

int PosixPlatform::remove_directory(const std::string& path) {
    DirectoryChange change{names_};
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    struct stat st;
    if (!r.exists || lstat(r.host.c_str(), &st) != 0) return fail(DOS_PATH_NOT_FOUND);
    if (!S_ISDIR(st.st_mode)) return fail(DOS_PATH_NOT_FOUND);
    if (r.drive >= 0 && r.components.empty()) return fail(DOS_ACCESS_DENIED);  // a drive root
    if (r.drive >= 0 && r.components == drives_[r.drive].current) return fail(DOS_CURRENT_DIRECTORY);
    if (rmdir(r.host.c_str()) != 0) return fail_errno(errno, true);
    return 0;
}

}  // namespace drav
