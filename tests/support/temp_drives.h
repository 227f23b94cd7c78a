// A temporary directory tree with DOS drives mapped into it, for tests that
// need the real platform on a real file system.
//
//   TempDrives td;                       // C: = <tmp>/c, D: = <tmp>/d, C:\ current
//   td.write_file("c/DOCS/a.txt", "hi"); // host paths are relative to the tree
//   Platform& p = td.platform();         // DOS view: "C:\DOCS\A.TXT"
//
// Other layouts: TempDrives td({{'C', "c"}, {'A', "floppy", true, false}})
// maps a removable A: whose directory does not exist (a drive that is not
// ready). The process's working directory is moved into the first drive
// while the platform lives (the platform makes its host cwd follow the DOS
// current directory) and back to "/" at the end; the tree is removed.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <string>
#include <vector>

#include "platform/posix/posix_platform.h"

namespace drav::test {

// Whether the file system of path takes user extended attributes (tests of
// stored DOS attributes skip themselves where it does not).
inline bool user_xattrs_work(const std::string& path) {
    if (setxattr(path.c_str(), "user.drav-probe", "1", 1, 0) != 0) return false;
    removexattr(path.c_str(), "user.drav-probe");
    return true;
}

struct TempDrive {
    char letter = 'C';
    std::string dir;          // below the temporary root
    bool removable = false;
    bool create = true;       // make the directory
};

class TempDrives {
public:
    explicit TempDrives(std::vector<TempDrive> layout = {{'C', "c"}, {'D', "d"}}) : layout_(std::move(layout)) {
        const char* tmp = getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/drav-test-XXXXXX";
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
        root_ = templ;
        for (const auto& d : layout_)
            if (d.create) make_dir(d.dir);
        remake_platform();
    }
    ~TempDrives() {
        platform_.reset();
        if (chdir("/") != 0) {}
        std::error_code ec;
        // Restore permissions a test may have taken away, so everything goes.
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                chmod(it->path().c_str(), 0700);
        }
        chmod(root_.c_str(), 0700);
        std::filesystem::remove_all(root_, ec);
    }
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    // A fresh platform over the same drives, started in the first drive's
    // directory (or in `start`, a path below the tree, when given).
    Platform& remake_platform(const std::string& start = "") {
        platform_.reset();
        std::vector<DriveMapping> table;
        for (const auto& d : layout_)
            table.push_back(DriveMapping{d.letter - 'A', host(d.dir), d.removable});
        std::string cwd = host(start.empty() ? layout_.front().dir : start);
        if (chdir(cwd.c_str()) != 0 && chdir(root_.c_str()) != 0) {}
        platform_ = make_posix_platform(std::move(table));
        return *platform_;
    }

    Platform& platform() { return *platform_; }
    const std::string& root() const { return root_; }
    // Host path of a path below the tree ("c/DOCS/a.txt").
    std::string host(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

    void make_dir(const std::string& rel) { std::filesystem::create_directories(host(rel)); }
    void write_file(const std::string& rel, const std::string& content = "") {
        std::filesystem::path p = host(rel);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    std::string read_file(const std::string& rel) const {
        std::ifstream in(host(rel), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& rel) const {
        struct stat st;
        return lstat(host(rel).c_str(), &st) == 0;
    }

private:
    std::vector<TempDrive> layout_;
    std::string root_;
    std::unique_ptr<Platform> platform_;
};

}  // namespace drav::test
