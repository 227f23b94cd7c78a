// Entries that are not plain files or usable directories: FIFOs, sockets,
// devices and broken links are never read as data (and opening one never
// waits), and directories the user may not read or enter are refused.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "archives/archive_input.h"
#include "platform/dos_types.h"
#include "platform/file_io.h"
#include "support/temp_drives.h"
#include "support/unprivileged.h"

namespace drav {
namespace {

using test::TempDrives;

// A directory holding one special file of each kind next to a plain file.
// A test that would block in open() ends here instead of hanging.
class SpecialFiles : public ::testing::Test {
protected:
    SpecialFiles() {
        alarm(60);
        td.write_file("c/dir/plain.txt", "data");
        EXPECT_EQ(mkfifo(td.host("c/dir/pipe.zip").c_str(), 0644), 0);
        EXPECT_EQ(symlink("/dev/null", td.host("c/dir/null.lzh").c_str()), 0);
        EXPECT_EQ(symlink("nowhere", td.host("c/dir/broken.arj").c_str()), 0);
        socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = td.host("c/dir/sock.arc");
        if (path.size() < sizeof addr.sun_path) {
            std::strcpy(addr.sun_path, path.c_str());
            EXPECT_EQ(bind(socket_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        }
    }
    ~SpecialFiles() override {
        if (socket_fd >= 0) close(socket_fd);
        alarm(0);
    }
    Platform& p() { return td.platform(); }
    TempDrives td;
    int socket_fd = -1;
};

const char* const special_names[] = {"pipe.zip", "null.lzh", "broken.arj", "sock.arc"};

TEST_F(SpecialFiles, AreNeverOpenedForReading) {
    for (const char* name : special_names) {
        std::string path = std::string("C:\\DIR\\") + name;
        if (!td.exists(std::string("c/dir/") + name)) continue;  // no socket where paths are too long
        FileHandle h = no_file;
        EXPECT_NE(p().open_file(path, OpenMode::read, h), 0) << name;
        EXPECT_EQ(h, no_file) << name;
        std::string text;
        EXPECT_NE(read_whole_file(p(), path, text), 0) << name;
        ArchiveFile archive(p());
        EXPECT_FALSE(archive.open(path)) << name;
    }
    FileHandle h = no_file;
    ASSERT_EQ(p().open_file("C:\\DIR\\PLAIN.TXT", OpenMode::read, h), 0);
    p().close_file(h);
}

TEST_F(SpecialFiles, AFifoWithoutAReaderIsNoPlaceToWrite) {
    FileHandle h = no_file;
    EXPECT_NE(p().open_file("C:\\DIR\\PIPE.ZIP", OpenMode::write, h), 0);
    // A device may be written to (a printer named as a file).
    ASSERT_EQ(p().open_file("C:\\DIR\\NULL.LZH", OpenMode::write, h), 0);
    size_t written = 0;
    EXPECT_EQ(p().write_file(h, "x", 1, written), 0);
    p().close_file(h);
}

TEST_F(SpecialFiles, AreListedWithTheSystemAttribute) {
    std::map<std::string, uint8_t> seen;
    DosFindRecord rec;
    for (int rc = p().find_first("C:\\DIR\\*.*", 0xFF, rec); rc == 0; rc = p().find_next(rec))
        seen[rec.name] = rec.attribute;
    EXPECT_EQ(seen["plain.txt"], ATTR_ARCHIVE);
    for (const char* name : special_names) {
        if (!td.exists(std::string("c/dir/") + name)) continue;
        EXPECT_EQ(seen.count(name), 1u) << name;
        EXPECT_EQ(seen[name] & (ATTR_SYSTEM | ATTR_ARCHIVE | ATTR_DIRECTORY), ATTR_SYSTEM) << name;
        uint8_t a = 0;
        EXPECT_EQ(p().get_attributes(std::string("C:\\DIR\\") + name, a), 0) << name;
        EXPECT_EQ(a & (ATTR_SYSTEM | ATTR_ARCHIVE), ATTR_SYSTEM) << name;
    }
}

// Directories of another user (root) whose modes let others list nothing
// (700), list names but enter nothing (744) or enter without listing (711).
TEST(UnreadableDirectories, CannotBecomeCurrentNorBeSearched) {
    TempDrives td;
    chmod(td.root().c_str(), 0755);
    chmod(td.host("c").c_str(), 0755);
    const char* const modes[] = {"700", "744", "711"};
    for (const char* mode : modes) {
        std::string rel = std::string("c/locked") + mode;
        td.write_file(rel + "/inside.txt", "x");
        chmod(td.host(rel).c_str(), static_cast<mode_t>(std::stoi(mode, nullptr, 8)));
    }
    std::string failure;
    bool ran = test::run_unprivileged(
        [&] {
            std::string out;
            Platform& p = td.remake_platform();
            for (const char* mode : modes) {
                std::string dos = std::string("C:\\LOCKED") + mode;
                if (p.change_directory(dos) == 0) out += dos + " became current; ";
                std::string cwd;
                p.current_directory(0, cwd);
                if (cwd != "C:\\") out += "the current directory moved to " + cwd + "; ";
                DosFindRecord rec;
                if (p.find_first(dos + "\\*.*", 0xFF, rec) == 0) out += dos + " listed " + rec.name + "; ";
            }
            return out;
        },
        failure);
    if (!ran) GTEST_SKIP() << "no unprivileged user for permission tests: " << failure;
    EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace drav
