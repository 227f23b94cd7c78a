// DOS attributes on the host: read-only is the owner write bit, hidden a dot
// name or the stored bits, system and archive the stored bits of
// user.DOSATTRIB.
#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/dos_errors.h"
#include "platform/posix/dos_xattr.h"
#include "platform/posix/posix_platform_impl.h"

namespace drav {

int PosixPlatform::get_attributes(const std::string& path, uint8_t& attributes) {
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    struct stat st;
    if (!r.exists || lstat(r.host.c_str(), &st) != 0) return fail(DOS_FILE_NOT_FOUND);
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        if (stat(r.host.c_str(), &target) == 0) st = target;  // a dangling link stays a link
    }
    uint8_t stored = 0;
    XattrResult x = read_dos_attrib(r.host, stored);
    std::string name = r.components.empty() ? std::string() : r.components.back();
    attributes = attributes_of(st, name, x == XattrResult::found, stored);
    return 0;
}

namespace {

// Searches of large directories read stored attributes only where the
// directory (or its first entries) carries them. A directory that gets a
// file with stored attributes therefore carries its own, written as it shows
// now, so that nothing about the directory changes but the file's bits are
// seen. Best effort: without the right to mark the directory it stays as it is.
void mark_directory_of(const std::string& host_file) {
    size_t slash = host_file.rfind('/');
    std::string dir = slash == 0 ? std::string("/") : host_file.substr(0, slash);
    uint8_t bits = 0;
    if (read_dos_attrib(dir, bits) != XattrResult::absent) return;
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) return;
    std::string name = dir.substr(dir.rfind('/') + 1);
    write_dos_attrib(dir, attributes_of(st, name, false, 0) & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE));
}

}  // namespace

int PosixPlatform::set_attributes(const std::string& path, uint8_t attributes) {
    // As DOS function 43h: the directory and volume-label bits cannot be set.
    if (attributes & (ATTR_DIRECTORY | ATTR_VOLUME_LABEL)) return fail(DOS_ACCESS_DENIED);
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    struct stat st;
    if (!r.exists || stat(r.host.c_str(), &st) != 0) return fail(DOS_FILE_NOT_FOUND);

    const bool want_ro = attributes & ATTR_READ_ONLY;
    auto set_mode = [&]() -> int {
        mode_t mode = st.st_mode & 07777;
        mode_t next = want_ro ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
        if (next != mode && chmod(r.host.c_str(), next) != 0) return fail_errno(errno);
        return 0;
    };
    // Writing the extended attribute needs write permission: make the file
    // writable first when read-only is being cleared, read-only last when set.
    if (!want_ro)
        if (int rc = set_mode()) return rc;

    const uint8_t dos_bits = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE;
    uint8_t stored = 0;
    XattrResult x = read_dos_attrib(r.host, stored);
    std::string name = r.components.empty() ? std::string() : r.components.back();
    uint8_t shown = attributes_of(st, name, x == XattrResult::found, stored) & dos_bits;
    uint8_t wanted = attributes & dos_bits;
    if (is_dot_name(name)) wanted |= ATTR_HIDDEN;  // a dot name is always hidden
    // Bits that already show as wanted without a stored value need none.
    if (x == XattrResult::found || shown != wanted) {
        int err = write_dos_attrib(r.host, static_cast<uint8_t>(wanted | (attributes & ATTR_READ_ONLY)));
        if (err) {
            chmod(r.host.c_str(), st.st_mode & 07777);  // leave the file as it was
            return fail(err == ENOTSUP ? DOS_ACCESS_DENIED : dos_error_of_errno(err, false));
        }
        mark_directory_of(r.host);
    }

    if (want_ro)
        if (int rc = set_mode()) return rc;
    return 0;
}

}  // namespace drav
