/*
 * Keeps the entry names of one host directory so that repeated case-insensitive lookups there read
 * it only once. find checks the caller's stat against the kept device, inode, change time and
 * modification time through holds, and rereads the directory when they differ. added and removed
 * patch in, or drop, the one name the caller has just changed and keep the directory's new times,
 * but only within ADD_WINDOW_MS of the last check. Anything else calls forget. keep_name and the
 * erase in removed keep names_ and by_folded_name_ in step.
 */
#include "platform/posix/directory_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <time.h>

#include "platform/ascii.h"

namespace drav {

namespace {

// How long after a lookup a copy's own new name is still added: past that,
// another program may have changed the directory meanwhile unseen.
constexpr uint64_t ADD_WINDOW_MS = 20;

uint64_t now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    // Milliseconds of a coarse monotonic clock, e.g. tv_sec 5 and tv_nsec 3400000 give 5003.
    return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool DirectoryNames::holds(const std::string& dir, const struct stat& st) const {
    // Nothing kept, another path or another directory object at the same path all mean the names
    // must be read again.
    if (dir_.empty() || dir != dir_ || st.st_dev != device_ || st.st_ino != inode_) return false;
    // Both times are compared to the nanosecond, since adding or removing an entry changes them.
    return same_time(st.st_ctim, changed_) && same_time(st.st_mtim, modified_);
}

void DirectoryNames::keep_times(const struct stat& st) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
    changed_ = st.st_ctim;
    modified_ = st.st_mtim;
    checked_ms_ = now_ms();
}

void DirectoryNames::keep_name(const std::string& name) {
    // A name already kept leaves its case-variant count unchanged.
    if (!names_.insert(name).second) return;
    Folded& f = by_folded_name_[ascii_lower(name)];
    // E.g. "a.txt" then "A.TXT" both go under "a.txt" with variants 2, and find answers "a.txt".
    if (f.variants++ == 0) f.name = name;  // the first of several case variants stays
}

std::string DirectoryNames::find(const std::string& dir, const struct stat& dir_stat, const std::string& name) {
    if (holds(dir, dir_stat)) {
        // Refreshed so that an added or removed that follows soon falls inside the window.
        checked_ms_ = now_ms();
    } else {
        forget();
        DIR* d = opendir(dir.c_str());
        // forget has already run, so nothing stays kept and the lookup answers empty.
        if (!d) return {};
        while (dirent* e = readdir(d)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
            keep_name(n);
        }
        closedir(d);
        dir_ = dir;
        // The descriptor only of the very directory whose times are kept.
        fd_ = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat opened;
        // If the path now leads to a different directory than the one stat'ed, no descriptor is
        // kept and later checks stat the path.
        if (fd_ >= 0 && (fstat(fd_, &opened) != 0 || opened.st_dev != dir_stat.st_dev ||
                         opened.st_ino != dir_stat.st_ino)) {
            close(fd_);
            fd_ = -1;
        }
        // The times of the stat taken before the reading: a change made
        // while reading shows as a change at the next lookup.
        keep_times(dir_stat);
    }
    // Lets added confirm that the new entry is the name just looked for.
    looked_for_ = ascii_lower(name);
    if (names_.count(name)) return name;
    auto it = by_folded_name_.find(looked_for_);
    return it == by_folded_name_.end() ? std::string() : it->second.name;
}

void DirectoryNames::added(const std::string& dir, const std::string& name) {
    if (dir_.empty()) return;
    struct stat st;
    // Needs the same directory, the name just looked for (ignoring case), at most 20 ms since the
    // check, and the same directory object now.
    bool ours = dir == dir_ && ascii_iequal(name, looked_for_) && now_ms() - checked_ms_ <= ADD_WINDOW_MS &&
                (fd_ >= 0 ? fstat(fd_, &st) : stat(dir.c_str(), &st)) == 0 && st.st_dev == device_ &&
                st.st_ino == inode_;
    if (!ours) {
        forget();
        return;
    }
    keep_name(name);
    keep_times(st);
    // A second added without a new find therefore drops the names.
    looked_for_.clear();
}

bool DirectoryNames::before_removing(const std::string& dir) {
    struct stat st;
    if (!keeps(dir) || (fd_ >= 0 ? fstat(fd_, &st) : stat(dir.c_str(), &st)) != 0 || !holds(dir, st)) return false;
    checked_ms_ = now_ms();
    return true;
}

void DirectoryNames::removed(const std::string& dir, const std::string& name) {
    struct stat st;
    auto folded = by_folded_name_.find(ascii_lower(name));
    // Only a name without case variants is dropped, so no other variant has to take its place in
    // by_folded_name_.
    bool ours = keeps(dir) && now_ms() - checked_ms_ <= ADD_WINDOW_MS && names_.count(name) &&
                folded != by_folded_name_.end() && folded->second.variants == 1 &&
                (fd_ >= 0 ? fstat(fd_, &st) : stat(dir.c_str(), &st)) == 0 && st.st_dev == device_ &&
                st.st_ino == inode_;
    if (!ours) {
        forget();
        return;
    }
    names_.erase(name);
    by_folded_name_.erase(folded);
    keep_times(st);
    looked_for_.clear();
}

void DirectoryNames::forget() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    dir_.clear();
    looked_for_.clear();
    by_folded_name_.clear();
    names_.clear();
}

}  // namespace drav
