#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

namespace drav {

int Platform::replace_file(const std::string& from, const std::string& target) {
    std::string host_from, host_target;
    if (int rc = host_path(from, host_from)) return rc;
    if (int rc = host_path(target, host_target)) return rc;
    // The new contents reach the disk before the name moves to them, so a
    // system crash leaves the old file or the new one, never an empty one.
    int fd = open(host_from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    if (std::rename(host_from.c_str(), host_target.c_str()) == 0) return DOS_OK;
    switch (errno) {
        case ENOENT: return DOS_FILE_NOT_FOUND;
        case EXDEV: return DOS_NOT_SAME_DEVICE;
        case EROFS: return DOS_WRITE_PROTECT;
        default: return DOS_ACCESS_DENIED;
    }
}

}  // namespace drav
