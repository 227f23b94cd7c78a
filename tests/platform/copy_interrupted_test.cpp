// A process ended by a signal from outside while it copies a small file: the
// signal waits until the copy is complete, so the new file is whole, with
// its time stamp, or not there at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/dos_types.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

TEST(CopyInterrupted, ASignalDuringASmallCopyWaitsUntilTheFileIsComplete) {
    TempDrives td;
    const std::string data(10 << 10, 'd');
    td.write_file("c/SRC.TXT", data);
    const struct timespec stamp[2] = {{1000000000, 5}, {1000000000, 5}};
    ASSERT_EQ(utimensat(AT_FDCWD, td.host("c/SRC.TXT").c_str(), stamp, 0), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGTERM, SIG_DFL);
        CopyCallbacks callbacks;
        callbacks.progress = [](uint64_t) {
            kill(getpid(), SIGTERM);  // the data is written; its time stamp not yet
            return true;
        };
        CopyFailure failure;
        td.platform().copy_file("C:\\SRC.TXT", "D:\\NEW.TXT", callbacks, failure);
        _exit(0);  // not reached: the signal ends the process when the copy is done
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    ASSERT_TRUE(td.exists("d/NEW.TXT"));
    EXPECT_EQ(td.read_file("d/NEW.TXT"), data);
    struct stat st;
    ASSERT_EQ(stat(td.host("d/NEW.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 5);
}

}  // namespace
}  // namespace drav
