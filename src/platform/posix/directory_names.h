// The names of the last host directory searched for a new name, so that a
// run of lookups in one directory (a copy of many files into it) reads the
// directory once instead of once per file.
//
// DOS names ignore case, the host's do not: a new name must be looked for
// among all the directory's names ("A.TXT" finds an existing "a.txt"). The
// names are kept with the directory's identity and change and modification
// times; a stat of the directory, which the lookup of a path takes anyway,
// tells whether they still hold. Kernels with fine-grained time stamps give
// every change after a stat a new change time. The platform's own changes
// to a directory drop the names, except a copy, which adds its one new name
// (the only writer it knows of) with the directory's new times, when it
// finishes soon after the lookup, and a delete, which drops its one name
// when the names held right before it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace drav {

class DirectoryNames {
public:
    DirectoryNames() = default;
    DirectoryNames(const DirectoryNames&) = delete;
    DirectoryNames& operator=(const DirectoryNames&) = delete;
    ~DirectoryNames() { forget(); }

    // The entry of the host directory dir named name: the exact name when dir
    // has it, else the first one equal ignoring ASCII case that the directory
    // delivers, else empty. dir_stat: a stat of dir taken just before; the
    // directory is read again when it has changed.
    std::string find(const std::string& dir, const struct stat& dir_stat, const std::string& name);
    // Whether the names of dir are kept, and whether they still hold by a
    // stat of dir taken just before (then a find needs no reading).
    bool keeps(const std::string& dir) const { return !dir_.empty() && dir == dir_; }
    bool holds(const std::string& dir, const struct stat& dir_stat) const;
    // A descriptor (O_PATH) of dir while its names are kept, else -1: right
    // after a find there, the directory itself, reached without a lookup.
    int descriptor(const std::string& dir) const { return keeps(dir) ? fd_ : -1; }
    // The caller has just made the entry name in dir itself, right after the
    // find that looked for that name: the name is added and the new times of
    // dir kept. Anything else (another name, a copy that took longer than a
    // moment, during which another program may have changed dir) drops the names.
    void added(const std::string& dir, const std::string& name);
    // The caller is about to remove the entry name of dir itself: whether the
    // names hold by a stat of dir taken now (then removed() follows it).
    bool before_removing(const std::string& dir);
    // The caller has just removed the entry name of dir, right after
    // before_removing answered true: the name is dropped and the new times of
    // dir kept, so a run of deletes in one directory reads it at most once.
    // Anything else (a moment gone by, a name with case variants) drops the names.
    void removed(const std::string& dir, const std::string& name);
    // Forgets the directory (after a change whose effect is not worth following).
    void forget();

private:
    void keep_times(const struct stat& st);
    void keep_name(const std::string& name);

    std::string dir_;  // empty: nothing kept
    int fd_ = -1;      // dir_ opened (O_PATH), or -1
    dev_t device_ = 0;
    ino_t inode_ = 0;
    struct timespec changed_ {};
    struct timespec modified_ {};
    uint64_t checked_ms_ = 0;  // when the times were last seen to hold
    std::string looked_for_;   // the lower-case name of the last find
    struct Folded {
        std::string name;  // the first of the case variants the directory delivered
        int variants = 0;
    };
    std::unordered_map<std::string, Folded> by_folded_name_;  // lower-case name -> host names
    std::unordered_set<std::string> names_;                        // the host names
};

// Held by an operation that changes directories: the names are dropped when
// it ends, so that a lookup afterwards reads the directory again.
struct DirectoryChange {
    DirectoryNames& names;
    bool keep = false;  // the operation brought the names up to date itself
    ~DirectoryChange() {
        if (!keep) names.forget();
    }
};

}  // namespace drav
