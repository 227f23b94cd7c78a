// The directory-tree walk: every directory below a starting one, read with
// the entry types the directory itself records, so only directories are
// opened and no file is examined one by one.
//
// Each directory is opened relative to its parent's open descriptor (no path
// is resolved twice) and read whole before it is reported, so a directory
// that cannot be read is left out rather than shown empty. The descriptors
// of the directories on the way down stay open while their children are
// walked; below MAX_OPEN_LEVELS a directory is listed but not entered.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/posix/dos_xattr.h"
#include "platform/posix/posix_platform_impl.h"

namespace drav {

namespace {

constexpr size_t MAX_OPEN_LEVELS = 256;

struct Subdirectory {
    std::string name;
    bool enter = true;  // false: a symbolic link to a directory
};

// One open directory on the way down and the subdirectories still to walk.
struct OpenLevel {
    DIR* dir = nullptr;
    std::vector<Subdirectory> children;
    size_t next = 0;
};

bool is_description_file(const char* name) { return strcasecmp(name, "descript.ion") == 0; }

// Reads the subdirectories of an open directory (dot names are hidden and
// never listed) and notes whether it holds a description file.
void read_subdirectories(DIR* d, OpenLevel& level, bool& holds_descriptions) {
    int fd = dirfd(d);
    while (dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.') continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {  // file systems that do not record the type
            struct stat st;
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_DIR) {
            level.children.push_back({name, true});
        } else if (type == DT_LNK) {
            struct stat st;
            if (fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode)) level.children.push_back({name, false});
        } else if (!holds_descriptions && is_description_file(name)) {
            holds_descriptions = true;
        }
    }
}

// Whether the stored DOS attributes of an open directory hide it.
bool hidden_by_stored_bits(int fd, bool& xattrs) {
    if (!xattrs) return false;
    uint8_t bits = 0;
    XattrResult r = read_dos_attrib_fd(fd, bits);
    if (r == XattrResult::unsupported) xattrs = false;
    return r == XattrResult::found && (bits & (ATTR_HIDDEN | ATTR_SYSTEM));
}

}  // namespace

int PosixPlatform::walk_directory_tree(const std::string& path, const DirectoryVisitor& visit) {
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    if (!r.exists) return fail(DOS_PATH_NOT_FOUND);
    int fd = open(r.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail_errno(errno, true);
    struct stat st;
    DIR* d = fstat(fd, &st) == 0 ? fdopendir(fd) : nullptr;
    if (!d) {
        int err = errno;
        close(fd);
        return fail_errno(err, true);
    }
    const dev_t device = st.st_dev;
    bool xattrs = true;

    std::vector<OpenLevel> levels(1);
    levels[0].dir = d;
    WalkedDirectory found;
    read_subdirectories(d, levels[0], found.holds_descriptions);
    bool going = visit(found);

    while (going && !levels.empty()) {
        OpenLevel& parent = levels.back();
        if (parent.next == parent.children.size()) {
            closedir(parent.dir);
            levels.pop_back();
            continue;
        }
        Subdirectory child = std::move(parent.children[parent.next++]);
        found.level = static_cast<int>(levels.size());
        found.name = std::move(child.name);
        found.holds_descriptions = false;
        if (!child.enter) {
            going = visit(found);
            continue;
        }
        int child_fd = openat(dirfd(parent.dir), found.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child_fd < 0) continue;  // cannot be read: left out
        if (fstat(child_fd, &st) != 0 || hidden_by_stored_bits(child_fd, xattrs)) {
            close(child_fd);
            continue;
        }
        if (st.st_dev != device || levels.size() >= MAX_OPEN_LEVELS) {
            close(child_fd);
            going = visit(found);
            continue;
        }
        DIR* child_dir = fdopendir(child_fd);
        if (!child_dir) {
            close(child_fd);
            continue;
        }
        OpenLevel next;
        next.dir = child_dir;
        read_subdirectories(child_dir, next, found.holds_descriptions);
        levels.push_back(std::move(next));
        going = visit(found);
    }
    for (OpenLevel& level : levels) closedir(level.dir);
    return ok();
}

}  // namespace drav
