/*
 * Opens with O_NONBLOCK so no FIFO or device can hold the open, then keeps the descriptor only for
 * a regular file.
 */
#include "platform/posix/regular_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drav {

int open_regular_file(const std::string& host_path) {
    int fd = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        return fd;
    close(fd);
    // A failed fstat or flag change, like a non-regular file, reports EACCES.
    errno = EACCES;
    return -1;
}

}  // namespace drav
