// The default replace_file: the host's rename over the old name, which
// replaces it in one step. What the old file was to its users stays: a
// symbolic link is written through to its target, the permission bits and
// the owner carry over, and a file with more than one name (a hard link)
// is written in place so that every name sees the new contents.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix/copy_data.h"

namespace drav {

namespace {

int dos_error_of(int err) {
    switch (err) {
        case ENOENT: return DOS_FILE_NOT_FOUND;
        case EXDEV: return DOS_NOT_SAME_DEVICE;
        case EROFS: return DOS_WRITE_PROTECT;
        case ENOSPC: case EDQUOT: return DOS_DISK_FULL;
        default: return DOS_ACCESS_DENIED;
    }
}

// The file a path ends at: a symbolic link's final target ("" for a link
// that leads nowhere), else the path itself.
std::string final_target(const std::string& host) {
    struct stat st;
    if (lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
    char* real = realpath(host.c_str(), nullptr);
    if (!real) return "";
    std::string out = real;
    std::free(real);
    return out;
}

// Copies the complete new file over the old one's contents (the old file
// keeps its identity and every name), then removes the new file.
int write_in_place(const std::string& from, const std::string& target) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return dos_error_of(errno);
    int out = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (out < 0) {
        int err = errno;
        close(in);
        return dos_error_of(err);
    }
    CopyRoute route;
    uint64_t length = 0;
    int err = copy_bytes(in, out, length, UINT64_MAX, COPY_EXTENT, route, nullptr) == CopyStep::none ? 0 : errno;
    if (!err && ftruncate(out, static_cast<off_t>(length)) != 0) err = errno;
    if (!err && fsync(out) != 0) err = errno;
    close(in);
    close(out);
    if (err) return dos_error_of(err);
    unlink(from.c_str());
    return DOS_OK;
}

}  // namespace

int Platform::replace_file(const std::string& from, const std::string& target) {
    std::string host_from, host_target;
    if (int rc = host_path(from, host_from)) return rc;
    if (int rc = host_path(target, host_target)) return rc;
    std::string real = final_target(host_target);
    if (real.empty()) return DOS_ACCESS_DENIED;  // a link to nowhere is not made a file
    struct stat old;
    if (stat(real.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return DOS_ACCESS_DENIED;
        // The owner first: changing it may clear set-id bits the mode then restores.
        if (fchownat(AT_FDCWD, host_from.c_str(), old.st_uid, old.st_gid, 0) != 0 && old.st_gid != getegid())
            (void)!fchownat(AT_FDCWD, host_from.c_str(), static_cast<uid_t>(-1), old.st_gid, 0);
        if (chmod(host_from.c_str(), old.st_mode & 07777) != 0) return dos_error_of(errno);
        if (old.st_nlink > 1) return write_in_place(host_from, real);
    }
    // The new contents reach the disk before the name moves to them, so a
    // system crash leaves the old file or the new one, never an empty one.
    int fd = open(host_from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    if (std::rename(host_from.c_str(), real.c_str()) == 0) return DOS_OK;
    // A link's target on another file system: its contents are replaced.
    if (errno == EXDEV && real != host_target) return write_in_place(host_from, real);
    return dos_error_of(errno);
}

}  // namespace drav
