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

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_drives.h"

namespace drav::test {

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
