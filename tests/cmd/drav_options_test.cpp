// The start options of the drav command, run as a program.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>

#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DravOptions, VersionAndSelfDescription) {
    TempDrives td;
    td.make_dir("c/BIN");
    std::string copy = td.host("c/BIN/drav");
    std::filesystem::copy_file(DRAV_BINARY_DIR "/drav", copy);
    std::string env = "DRAV=" + td.host("c") + " DRAV_DRIVES='C=" + td.host("c") + "' ";

    EXPECT_EQ(run(env + copy + " /V > " + td.host("out.txt")), 0);
    EXPECT_EQ(td.read_file("out.txt"), "DRAV v1.60\n");

    EXPECT_EQ(run(env + copy + " /t extra"), 0);
    EXPECT_EQ(td.read_file("c/BIN/descript.ion"), "drav v1.60 archive and DOS shell\r\n");
    EXPECT_FALSE(td.exists("c/drav.cfg"));  // /t ends before the configuration is read
}

// The way a user starts it: a host directory under /tmp is the start
// directory, never an option, and --version / --help answer as POSIX tools do.
TEST(DravOptions, HostPathsAndLongOptions) {
    TempDrives td;
    td.make_dir("c/BIN");
    td.make_dir("x");
    std::string copy = td.host("c/BIN/drav");
    std::filesystem::copy_file(DRAV_BINARY_DIR "/drav", copy);
    std::string env = "DRAV=" + td.host("c") + " DRAV_DRIVES='C=" + td.host("c") + "' ";

    EXPECT_EQ(run(env + copy + " --version > " + td.host("out.txt")), 0);
    EXPECT_EQ(td.read_file("out.txt"), "DRAV v1.60\n");
    EXPECT_EQ(run(env + copy + " --help > " + td.host("out.txt")), 0);
    EXPECT_NE(td.read_file("out.txt").find("Usage: drav [DIRECTORY]"), std::string::npos);

    // Without a terminal these start the shell, which refuses at once.
    for (std::string dir : {td.host("x"), std::string("/var/log"), std::string("/tmp/no/such")}) {
        EXPECT_EQ(run(env + copy + " " + dir + " < /dev/null > " + td.host("out.txt") + " 2> " + td.host("err.txt")), 1)
            << dir;
        EXPECT_EQ(td.read_file("out.txt"), "") << dir;
        EXPECT_EQ(td.read_file("err.txt"), "drav: standard input and output must be a terminal\n") << dir;
    }
    EXPECT_FALSE(td.exists("c/BIN/descript.ion"));
}

}  // namespace
}  // namespace drav
