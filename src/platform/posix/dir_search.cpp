// Find-first / find-next on a host directory with DOS attribute-mask rules.
//
// find_first reads the directory once and keeps the names that match the
// wildcard; each entry is examined (fstatat relative to the open directory,
// the stored attributes) only when it is about to be delivered, so a large
// directory costs one stat and at most one getxattr per entry.
//
// In a large directory a helper thread examines entries from the end
// backwards while the caller takes them from the front; the two meet in the
// middle, so on a machine with two cores the stat work of a big listing takes
// half the time. Each entry has a slot whose state says who examines it
// (whoever claims it first); the caller waits only for the one entry the
// helper is examining at that moment. The helper does no more than the
// system calls; everything else is done by the caller.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/posix/dos_names.h"
#include "platform/posix/dos_xattr.h"
#include "platform/posix/host_time.h"
#include "platform/posix/posix_platform_impl.h"

namespace drav {

namespace {

// What examining one entry found (the parts of its stat the record needs).
struct EntryFacts {
    bool present = false;  // false: the entry went away
    mode_t mode = 0;
    bool link = false;  // the entry is a symbolic link; mode and size are its target's
    uint64_t size = 0;
    time_t mtime = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    bool has_stored = false;
    uint8_t stored = 0;
};

enum : uint8_t { SLOT_FREE, SLOT_CLAIMED, SLOT_DONE };

// The helper starts once the caller has taken this many entries (a search
// given up early never starts one) and only when at least helper_threshold
// entries are left. Those first entries are also the sample that decides
// whether the rest of a large directory is worth a getxattr each: when none
// of them, nor the directory itself, carries stored DOS attributes, the rest
// are taken to have none (reading them would double the cost of a listing).
constexpr size_t helper_after = 256;
constexpr size_t helper_threshold = 2048;

}  // namespace

struct DosSearch {
    int dirfd = -1;
    std::string dir_host;            // for the extended attributes, which take a path
    std::vector<std::string> names;  // matching names, "." and ".." first
    size_t next = 0;
    uint8_t mask = 0;
    std::atomic<bool> xattrs{true};  // cleared at the first "not supported"
    bool label_only = false;
    uid_t uid = 0;                   // who asks, for the "may run" test
    std::vector<gid_t> groups;
    std::string label;               // the volume label entry to deliver first, if any
    bool stored_seen = false;        // an entry (or the directory) has stored attributes

    // The helper thread and its slots (only for large directories).
    std::unique_ptr<std::atomic<uint8_t>[]> slots;
    std::vector<EntryFacts> facts;
    std::atomic<bool> stop{false};
    std::thread helper;

    DosSearch() = default;
    DosSearch(const DosSearch&) = delete;
    DosSearch& operator=(const DosSearch&) = delete;
    ~DosSearch() {
        stop = true;
        if (helper.joinable()) helper.join();
        if (dirfd >= 0) close(dirfd);
    }
};

namespace {

// Whether the entry is left out before it is even examined: a dot name is
// hidden whatever else it is.
bool skipped_unseen(const DosSearch& s, const std::string& name) {
    return !(s.mask & ATTR_HIDDEN) && is_dot_name(name);
}

EntryFacts examine(DosSearch& s, const std::string& name) {
    EntryFacts f;
    struct stat st;
    if (fstatat(s.dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return f;
    f.link = S_ISLNK(st.st_mode);
    if (f.link) {
        struct stat target;
        if (fstatat(s.dirfd, name.c_str(), &target, 0) == 0) {
            st = target;
        } else {
            // A dangling link: an entry of size 0 with the link's own time,
            // kept a link so that it is shown as a special file.
            st.st_size = 0;
        }
    }
    f.present = true;
    f.mode = st.st_mode;
    f.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    f.mtime = st.st_mtim.tv_sec;
    f.uid = st.st_uid;
    f.gid = st.st_gid;
    if (s.xattrs.load(std::memory_order_relaxed) && name != "." && name != "..") {
        std::string path = s.dir_host;
        if (path.back() != '/') path += '/';
        path += name;
        XattrResult x = read_dos_attrib(path, f.stored);
        if (x == XattrResult::unsupported) s.xattrs.store(false, std::memory_order_relaxed);
        f.has_stored = x == XattrResult::found;
    }
    return f;
}

// The helper: examines entries from the last one backwards until it meets
// an entry the caller has claimed, or the search ends.
void examine_from_the_end(DosSearch* s) {
    for (size_t i = s->names.size(); i-- > 0;) {
        if (s->stop.load(std::memory_order_relaxed)) return;
        uint8_t free_slot = SLOT_FREE;
        if (!s->slots[i].compare_exchange_strong(free_slot, SLOT_CLAIMED, std::memory_order_acq_rel)) return;
        if (!skipped_unseen(*s, s->names[i])) s->facts[i] = examine(*s, s->names[i]);
        s->slots[i].store(SLOT_DONE, std::memory_order_release);
    }
}

void start_helper(DosSearch& s) {
    s.facts.resize(s.names.size());
    s.slots = std::make_unique<std::atomic<uint8_t>[]>(s.names.size());
    // The entries the caller has taken already are its own.
    for (size_t i = 0; i < s.names.size(); ++i)
        s.slots[i].store(i < s.next ? SLOT_CLAIMED : SLOT_FREE, std::memory_order_relaxed);
    try {
        s.helper = std::thread(examine_from_the_end, &s);
    } catch (const std::system_error&) {
        s.slots.reset();  // no thread: the caller examines everything
        s.facts.clear();
    }
}

// The facts of entry i: examined here, or taken from the helper.
EntryFacts facts_of(DosSearch& s, size_t i) {
    if (!s.slots) return examine(s, s.names[i]);
    uint8_t free_slot = SLOT_FREE;
    if (s.slots[i].compare_exchange_strong(free_slot, SLOT_CLAIMED, std::memory_order_acq_rel))
        return examine(s, s.names[i]);
    while (s.slots[i].load(std::memory_order_acquire) != SLOT_DONE) std::this_thread::yield();
    return s.facts[i];
}

// A regular file the searching user may run, by the permission bits.
bool may_run(const DosSearch& s, const EntryFacts& f) {
    if (!S_ISREG(f.mode)) return false;
    if (s.uid == 0) return f.mode & (S_IXUSR | S_IXGRP | S_IXOTH);
    if (f.uid == s.uid) return f.mode & S_IXUSR;
    for (gid_t g : s.groups)
        if (g == f.gid) return f.mode & S_IXGRP;
    return f.mode & S_IXOTH;
}

// The label as DOS lists it: the 11 characters as an 8.3 name.
std::string label_entry_name(const std::string& label) {
    std::string l = label.substr(0, 11);
    if (l.size() <= 8) return l;
    std::string ext = l.substr(8);
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    std::string base = l.substr(0, 8);
    return ext.empty() ? base : base + "." + ext;
}

// Delivers the next entry of the search that the mask admits. 0 or
// DOS_NO_MORE_FILES.
int deliver_next(DosSearch& s, DosFindRecord& rec) {
    if (!s.label.empty()) {
        rec.name = label_entry_name(s.label);
        rec.attribute = ATTR_VOLUME_LABEL;
        rec.size = 0;
        rec.executable = false;
        rec.symbolic_link = false;
        rec.time = 0;
        rec.date = pack_dos_date(1980, 1, 1);
        s.label.clear();
        return 0;
    }
    if (s.label_only) return DOS_NO_MORE_FILES;
    while (s.next < s.names.size()) {
        if (s.next == helper_after && s.names.size() - s.next >= helper_threshold && !s.slots) {
            if (!s.stored_seen) s.xattrs.store(false, std::memory_order_relaxed);
            start_helper(s);
        }
        size_t i = s.next++;
        const std::string& name = s.names[i];
        if (skipped_unseen(s, name)) continue;
        EntryFacts f = facts_of(s, i);
        if (!f.present) continue;  // gone since the directory was read
        s.stored_seen |= f.has_stored;

        struct stat st {};
        st.st_mode = f.mode;
        uint8_t a = attributes_of(st, name, f.has_stored, f.stored);
        if ((a & ATTR_HIDDEN) && !(s.mask & ATTR_HIDDEN)) continue;
        if ((a & ATTR_SYSTEM) && !(s.mask & ATTR_SYSTEM)) continue;
        if ((a & ATTR_DIRECTORY) && !(s.mask & ATTR_DIRECTORY)) continue;

        rec.name = name;
        rec.attribute = a;
        rec.size = f.size;
        rec.executable = may_run(s, f);
        rec.symbolic_link = f.link;
        pack_host_time(f.mtime, rec.time, rec.date);
        return 0;
    }
    return DOS_NO_MORE_FILES;
}

}  // namespace

int PosixPlatform::find_first(const std::string& pattern, uint8_t attribute_mask, DosFindRecord& rec) {
    rec.search.reset();

    // Split into the directory and the wildcard (the last component).
    size_t cut = pattern.find_last_of("\\/");
    size_t start = cut == std::string::npos ? 0 : cut + 1;
    if (cut == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') start = 2;
    std::string dir = pattern.substr(0, start);
    std::string wild = pattern.substr(start);
    if (wild.empty()) wild = "*.*";
    if (wild == "." || wild == "..") {  // "X:\DIR\.." names a directory, not a pattern
        dir = pattern;
        wild = "*.*";
    }

    ResolvedPath r;
    if (int rc = resolve(dir, r)) return rc;
    if (!r.exists) return fail(DOS_PATH_NOT_FOUND);

    auto s = std::make_shared<DosSearch>();
    s->mask = attribute_mask;
    s->dir_host = r.host;
    s->uid = geteuid();
    s->groups.push_back(getegid());
    int n = getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> more(static_cast<size_t>(n));
        n = getgroups(n, more.data());
        if (n > 0) s->groups.insert(s->groups.end(), more.begin(), more.begin() + n);
    }
    s->dirfd = open(r.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s->dirfd < 0) return fail_errno(errno, true);
    const bool at_root = r.drive >= 0 ? r.components.empty() : r.host == "/";
    uint8_t dir_bits = 0;
    s->stored_seen = read_dos_attrib(r.host, dir_bits) == XattrResult::found;

    if (at_root && r.drive >= 0 && (attribute_mask & ATTR_VOLUME_LABEL)) {
        std::string label;
        int saved = last_error_, saved_ext = extended_;
        if (volume_label(r.drive, label) == 0 && search_match(wild, label_entry_name(label)))
            s->label = label;
        last_error_ = saved;
        extended_ = saved_ext;
    }
    s->label_only = attribute_mask == ATTR_VOLUME_LABEL;

    if (!s->label_only) {
        if (!at_root && (attribute_mask & ATTR_DIRECTORY)) {
            for (const char* dot : {".", ".."})
                if (search_match(wild, dot)) s->names.emplace_back(dot);
        }
        int fd = dup(s->dirfd);
        DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
        if (!d) {
            if (fd >= 0) close(fd);
            return fail_errno(errno, true);
        }
        while (dirent* e = readdir(d)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
            if (search_match(wild, n)) s->names.emplace_back(n);
        }
        closedir(d);
    }

    if (deliver_next(*s, rec) != 0) return fail(DOS_FILE_NOT_FOUND);
    rec.search = std::move(s);
    return 0;
}

int PosixPlatform::find_next(DosFindRecord& rec) {
    if (!rec.search) return fail(DOS_NO_MORE_FILES);
    if (deliver_next(*rec.search, rec) != 0) {
        rec.search.reset();  // the directory is closed as soon as the search ends
        return fail(DOS_NO_MORE_FILES);
    }
    return 0;
}

}  // namespace drav
