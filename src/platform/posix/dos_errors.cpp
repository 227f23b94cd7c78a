/*
 * Turns an errno value into a DOS error code. path_part separates a missing directory on the way
 * from a missing final entry, and any value not listed becomes DOS_GENERAL_FAILURE.
 */
#include "platform/posix/dos_errors.h"

#include <cerrno>

#include "platform/dos_types.h"

namespace drav {

int dos_error_of_errno(int err, bool path_part) {
    switch (err) {
    case 0: return DOS_OK;
    // E.g. ENOENT with path_part true gives DOS_PATH_NOT_FOUND.
    case ENOENT: return path_part ? DOS_PATH_NOT_FOUND : DOS_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOS_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    // A non-empty, busy or running target also reads as access denied.
    case ETXTBSY: return DOS_ACCESS_DENIED;
    case EEXIST: return DOS_FILE_EXISTS;
    case EXDEV: return DOS_NOT_SAME_DEVICE;
    case EROFS: return DOS_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DOS_DISK_FULL;
    case EMFILE:
    case ENFILE: return DOS_TOO_MANY_OPEN_FILES;
    case EBADF: return DOS_INVALID_HANDLE;
    case ENOMEM: return DOS_INSUFFICIENT_MEMORY;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return DOS_NOT_READY;
    case EINVAL: return DOS_INVALID_FUNCTION;
    default: return DOS_GENERAL_FAILURE;
    }
}

}  // namespace drav
