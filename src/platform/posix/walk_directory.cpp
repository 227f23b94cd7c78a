// Reading a directory for the find walk over a drive.
//
// A walk over a large drive must not examine every file: the directory
// entry's own type (d_type) says which entries are regular files, and only
// directories, symbolic links and entries of unknown type are examined
// (fstatat relative to the open directory). A directory's device number is
// delivered so that the walk can stay on one file system, and its stored DOS
// attributes are read so that hidden and system directories stay unentered,
// as a DOS directory search leaves them out.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/dos_xattr.h"
#include "platform/posix/posix_platform_impl.h"

namespace drav {

namespace {

WalkKind kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return WalkKind::directory;
    if (S_ISREG(mode)) return WalkKind::file;
    return WalkKind::special;
}

// Fills kind, link and device of an entry whose type the directory entry
// does not settle. false when the entry went away meanwhile.
bool examine(int dirfd, WalkEntry& e) {
    struct stat st;
    if (fstatat(dirfd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        e.link = true;
        struct stat target;
        // A link that leads nowhere is a plain file, as the directory search shows it.
        if (fstatat(dirfd, e.name.c_str(), &target, 0) != 0) {
            e.kind = WalkKind::file;
            return true;
        }
        st = target;
    }
    e.kind = kind_of(st.st_mode);
    if (e.kind == WalkKind::directory) e.device = static_cast<uint64_t>(st.st_dev);
    return true;
}

}  // namespace

int PosixPlatform::read_walk_directory(const std::string& path, WalkListing& out) {
    out.entries.clear();
    out.device = 0;
    std::string host = path;
    if (path.empty() || path[0] != '/') {
        ResolvedPath r;
        if (int rc = resolve(path, r)) return rc;
        if (!r.exists) return fail(DOS_PATH_NOT_FOUND);
        host = r.host;
    }
    int dirfd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) return fail_errno(errno, true);
    struct stat self;
    if (fstat(dirfd, &self) != 0) {
        int err = errno;
        close(dirfd);
        return fail_errno(err, true);
    }
    out.device = static_cast<uint64_t>(self.st_dev);
    int fd = dup(dirfd);
    DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!d) {
        int err = errno;
        if (fd >= 0) close(fd);
        close(dirfd);
        return fail_errno(err, true);
    }
    std::string prefix = host;
    if (prefix.back() != '/') prefix += '/';
    bool xattrs = true;
    while (dirent* de = readdir(d)) {
        const char* n = de->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        unsigned char type = de->d_type;
        WalkEntry e;
        e.name = n;
        e.hidden = n[0] == '.';
        if (type == DT_REG) {
            e.kind = WalkKind::file;
        } else if (type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK) {
            e.kind = WalkKind::special;
        } else if (!examine(dirfd, e)) {
            continue;
        }
        if (e.kind == WalkKind::directory && !e.hidden && xattrs) {
            uint8_t bits = 0;
            XattrResult x = read_dos_attrib(prefix + e.name, bits);
            if (x == XattrResult::unsupported) xattrs = false;
            if (x == XattrResult::found && (bits & (ATTR_HIDDEN | ATTR_SYSTEM))) e.hidden = true;
        }
        out.entries.push_back(std::move(e));
    }
    closedir(d);
    close(dirfd);
    return ok();
}

}  // namespace drav
