// A copy onto a disk that fills up: the message, no partial file left, and
// abort_requested set so a run over marked files stops. The full disk is a
// small tmpfs where this process may mount one, and otherwise a file-size
// limit on a child process (writes beyond it store nothing, as on a full disk).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "external/archive_operations.h"
#include "external/run_on_marked.h"
#include "fileops/copy.h"
#include "fileops_fixture.h"
#include "listing/listing.h"
#include "shell/app_state.h"
#include "support/temp_drives.h"

namespace drav::test {
namespace {

// A file copied in one step (written under its name at once) and one copied
// in several (written without a name until complete).
struct Size {
    const char* what;
    size_t bytes;
};
const Size sizes[] = {{"1 MiB", 1u << 20}, {"3 MiB", 3u << 20}};

struct Outcome {
    int rc = 0;
    std::vector<std::string> errors;
    bool abort_requested = false;
};

Outcome copy_big_file(TempDrives& td) {
    AppState app(td.platform());
    Outcome out;
    app.ui.error_box = [&out](const std::string& text) { out.errors.push_back(text); };
    out.rc = copy_file(app, "C:\\BIG.DAT", "D:\\");
    out.abort_requested = app.process.abort_requested;
    return out;
}

bool only_entry_is(const std::string& dir, const std::string& name) {
    int n = 0;
    bool found = false;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        ++n;
        found = found || e.path().filename() == name;
    }
    return n == (name.empty() ? 0 : 1) && (name.empty() || found);
}

TEST(DiskFull, SmallTmpfsGivesDiskFullAndKeepsNoPartialFile) {
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.what);
        TempDrives td;
        td.write_file("c/BIG.DAT", std::string(size.bytes, 'x'));
        if (mount("tmpfs", td.host("d").c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (the file-size limit test covers the case)";
        td.write_file("d/SMALL.TXT", "kept");
        Outcome out = copy_big_file(td);
        EXPECT_EQ(out.rc, -1);
        ASSERT_EQ(out.errors.size(), 1u);
        EXPECT_EQ(out.errors[0], "Unable to copy: Disk full?");
        EXPECT_TRUE(out.abort_requested);
        EXPECT_TRUE(only_entry_is(td.host("d"), "SMALL.TXT"));
        td.remake_platform();  // let go of the mount's directory
        EXPECT_EQ(umount2(td.host("d").c_str(), MNT_DETACH), 0);
    }
}

TEST(DiskFull, FileSizeLimitGivesDiskFullAndKeepsNoPartialFile) {
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.what);
        const std::string big(size.bytes, 'x');
        TempDrives td;
        td.write_file("c/BIG.DAT", big);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            struct rlimit limit = {64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            Outcome out = copy_big_file(td);
            std::string text = std::to_string(out.rc) + "|" + (out.abort_requested ? "1" : "0") + "|";
            for (const std::string& e : out.errors) text += e + "|";
            if (write(report[1], text.data(), text.size()) < 0) _exit(2);
            _exit(0);
        }
        close(report[1]);
        std::string text;
        char buf[256];
        for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
        close(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(text, "-1|1|Unable to copy: Disk full?|");
        EXPECT_TRUE(only_entry_is(td.host("d"), ""));
        EXPECT_EQ(td.read_file("c/BIG.DAT"), big);
    }
}

TEST_F(FileopsTest, DiskFullStopsAMarkedCopyRun) {
    drives.write_file("c/1.DAT", std::string(150 * 1024, '1'));
    drives.write_file("c/2.DAT", std::string(150 * 1024, '2'));
    drives.write_file("c/3.DAT", std::string(10, '3'));
    if (mount("tmpfs", drives.host("d").c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (the file-size limit test covers the copy)";
    begin();
    key(alt_digit(1));  // by name: 1, 2, 3
    for (DirEntry& e : state().panel.entries) e.marked = e.name().find(".DAT") != std::string::npos;
    state().copy_target = "D:\\";
    script({KEY_ENTER});  // "operation aborted" (the error box is recorded)
    run_on_marked(state(), copy_operation(), "Copying Files");
    EXPECT_EQ(errors, std::vector<std::string>{"Unable to copy: Disk full?"});
    EXPECT_TRUE(shown("operation aborted"));
    EXPECT_TRUE(console.script_done());
    EXPECT_EQ(drives.read_file("d/1.DAT"), std::string(150 * 1024, '1'));
    EXPECT_FALSE(drives.exists("d/2.DAT"));  // the partial copy is gone
    EXPECT_FALSE(drives.exists("d/3.DAT"));  // the run stopped before it
    EXPECT_FALSE(state().process.abort_requested);
    app.reset();
    drives.remake_platform();
    umount2(drives.host("d").c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace drav::test
