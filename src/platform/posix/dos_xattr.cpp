#include "platform/posix/dos_xattr.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos_types.h"

namespace drav {

const char* const dos_attrib_xattr = "user.DOSATTRIB";
const char* const dos_label_xattr = "user.dos.label";

namespace {

bool unsupported(int err) { return err == ENOTSUP || err == ENOSYS; }

// The value read into buf (n bytes, or -1 with errno set).
XattrResult parse_dos_attrib(char (&buf)[64], ssize_t n, uint8_t& bits) {
    if (n < 0) return unsupported(errno) ? XattrResult::unsupported : XattrResult::absent;
    buf[n] = '\0';
    if (n < 3 || buf[0] != '0' || (buf[1] != 'x' && buf[1] != 'X')) return XattrResult::absent;
    char* end = nullptr;
    unsigned long v = std::strtoul(buf + 2, &end, 16);
    if (end == buf + 2) return XattrResult::absent;
    bits = static_cast<uint8_t>(v & 0xFF);
    return XattrResult::found;
}

}  // namespace

XattrResult read_dos_attrib(const std::string& host, uint8_t& bits) {
    char buf[64];
    return parse_dos_attrib(buf, getxattr(host.c_str(), dos_attrib_xattr, buf, sizeof buf - 1), bits);
}

XattrResult read_dos_attrib_fd(int fd, uint8_t& bits) {
    char buf[64];
    return parse_dos_attrib(buf, fgetxattr(fd, dos_attrib_xattr, buf, sizeof buf - 1), bits);
}

int write_dos_attrib(const std::string& host, uint8_t bits) {
    char buf[8];
    int n = std::snprintf(buf, sizeof buf, "0x%x", bits);
    if (setxattr(host.c_str(), dos_attrib_xattr, buf, static_cast<size_t>(n), 0) != 0) return errno;
    return 0;
}

bool is_dot_name(const std::string& name) {
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

uint8_t attributes_of(const struct stat& st, const std::string& name, bool has_stored, uint8_t stored) {
    uint8_t a = 0;
    bool dir = S_ISDIR(st.st_mode);
    if (dir) a |= ATTR_DIRECTORY;
    if (!(st.st_mode & S_IWUSR)) a |= ATTR_READ_ONLY;
    if (is_dot_name(name)) a |= ATTR_HIDDEN;
    if (has_stored)
        a |= stored & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE);
    else if (S_ISREG(st.st_mode))
        a |= ATTR_ARCHIVE;
    // A FIFO, socket, device or broken link is no file DOS could hold: it
    // carries the system bit, so it stands out and no command takes it for data.
    if (!dir && !S_ISREG(st.st_mode)) a |= ATTR_SYSTEM;
    return a;
}

}  // namespace drav
