// A fixture drive for the find tests: plain files, a hidden directory, a
// directory named like the pattern, a FIFO and a link loop, and one real
// archive of each kind (from tests/fixtures, made by the real archivers).
//
//   C:\README                 C:\DOCS\README     C:\DOCS\README.TXT
//   C:\DOCS\.notes          C:\SRC\README\     (a directory)
//   C:\.hid\README            (in a hidden directory: never found)
//   C:\DOCS\pipe.zip          (a FIFO: never opened)
//   C:\DOCS\loop -> C:\       (a link: never entered)
//   C:\ARCH\BASIC.ZIP  LEVEL1.LZH  PLAIN.ARC  BASIC.ARJ  BROKEN.ZIP
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_drives.h"

namespace drav::test {

// A chain of directories below host directory `under` whose host path grows
// past PATH_MAX, with the file `name` at its bottom. Made and removed
// through directory descriptors, as no whole path to its end can be opened.
struct DeepChain {
    static constexpr int levels = 21;  // of 200-character names: over 4,096 bytes
    std::vector<int> fds;
    std::string level = std::string(200, 'd');
    std::string file;
    DeepChain(const std::string& under, const std::string& name) : file(name) {
        fds.push_back(open(under.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (int i = 0; i < levels; ++i) {
            mkdirat(fds.back(), level.c_str(), 0700);
            fds.push_back(openat(fds.back(), level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        close(openat(fds.back(), file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    }
    ~DeepChain() {
        unlinkat(fds.back(), file.c_str(), 0);
        for (size_t i = fds.size() - 1; i > 0; --i) {
            close(fds[i]);
            unlinkat(fds[i - 1], level.c_str(), AT_REMOVEDIR);
        }
        close(fds[0]);
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;
};

inline std::string archive_fixture(const std::string& relative) {
    return std::string(DRAV_SOURCE_DIR) + "/tests/fixtures/archives/" + relative;
}

inline void make_find_drive(TempDrives& td) {
    td.write_file("c/README", "top");
    td.write_file("c/DOCS/README", "docs");
    td.write_file("c/DOCS/README.TXT", "text");
    td.write_file("c/DOCS/.notes", "x");
    td.make_dir("c/SRC/README");
    td.write_file("c/.hid/README", "hidden");
    mkfifo(td.host("c/DOCS/pipe.zip").c_str(), 0600);
    if (symlink(td.host("c").c_str(), td.host("c/DOCS/loop").c_str()) != 0) {}
    td.make_dir("c/ARCH");
    const struct {
        const char* from;
        const char* to;
    } archives[] = {
        {"zip/basic.zip", "c/ARCH/BASIC.ZIP"},  {"lzh/level1.lzh", "c/ARCH/LEVEL1.LZH"},
        {"arc/plain.arc", "c/ARCH/PLAIN.ARC"},  {"arj/basic.arj", "c/ARCH/BASIC.ARJ"},
        {"zip/bad_directory.zip", "c/ARCH/BROKEN.ZIP"},
    };
    for (const auto& a : archives) std::filesystem::copy_file(archive_fixture(a.from), td.host(a.to));
}

}  // namespace drav::test
