// Drive services: free space, the removable-media test and volume labels
// (the extended attribute user.dos.label of the drive's root directory).
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <cerrno>

#include "platform/posix/dos_xattr.h"
#include "platform/posix/posix_platform_impl.h"

namespace drav {

int PosixPlatform::disk_space(int drive, DiskSpace& out) {
    // Here 0 means the current drive and 1 means A, while volume_label and set_volume_label take
    // the 0-based index directly.
    int d = drive_of(drive);
    if (int rc = check_drive(d)) return rc;
    struct statvfs vfs;
    if (statvfs(drives_[d].root.c_str(), &vfs) != 0) return fail_errno(errno, true);
    // f_blocks and f_bavail count units of f_frsize; f_bsize stands in when f_frsize is 0.
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    out.free_bytes = static_cast<uint64_t>(vfs.f_bavail) * unit;
    out.total_bytes = static_cast<uint64_t>(vfs.f_blocks) * unit;
    // A unit above 32 bits is clamped to 0xFFFFFFFF.
    out.bytes_per_cluster = static_cast<uint32_t>(unit > 0xFFFFFFFFu ? 0xFFFFFFFFu : unit);
    return 0;
}

int PosixPlatform::is_drive_fixed(int drive) {
    int d = drive_of(drive);
    // Returns -1 rather than an error code, because 0 and 1 are the answers; the error is still
    // recorded through fail.
    if (!drive_exists(d)) {
        fail(DOS_INVALID_DRIVE);
        return -1;
    }
    return drives_[d].removable ? 0 : 1;
}

int PosixPlatform::volume_label(int drive, std::string& label) {
    if (int rc = check_drive(drive)) return rc;
    char buf[256];
    ssize_t n = getxattr(drives_[drive].root.c_str(), dos_label_xattr, buf, sizeof buf);
    // An empty label, or one too long for the 256-byte buffer (getxattr then fails), is reported
    // the same way as no label.
    if (n <= 0) return fail(DOS_FILE_NOT_FOUND);
    label.assign(buf, static_cast<size_t>(n));
    return 0;
}

int PosixPlatform::set_volume_label(int drive, const std::string& label) {
    if (int rc = check_drive(drive)) return rc;
    const char* root = drives_[drive].root.c_str();
    if (label.empty()) {
        // Clearing a label that was never set (ENODATA) counts as success.
        if (removexattr(root, dos_label_xattr) != 0 && errno != ENODATA)
            return fail(errno == EROFS ? DOS_WRITE_PROTECT : DOS_ACCESS_DENIED);
        return 0;
    }
    if (setxattr(root, dos_label_xattr, label.data(), label.size(), 0) != 0)
        return fail(errno == EROFS ? DOS_WRITE_PROTECT : DOS_ACCESS_DENIED);
    return 0;
}

}  // namespace drav
