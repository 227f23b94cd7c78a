/*
 * Checks start-up before the shell screen exists. start_checks reads the arguments, answers the
 * version and help options on the given output stream, and otherwise lets the run go on with a
 * memory reserve taken. enter_start_directory makes the argument's drive and directory current
 * while keeping the ones it found. report_out_of_memory either takes the reserve again or ends the
 * process with status 3. All tests build an AppState over a fresh TempDrives platform, so no state
 * carries between cases.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "listing/descriptions.h"
#include "platform/platform.h"
#include "platform/posix/terminal_console.h"
#include "shell/app_state.h"
#include "shell/startup.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

// Captures what start-up writes to a stream.
struct Captured {
    // data and size are declared before stream because the stream's initializer takes their
    // addresses; reordering the members would hand open_memstream unset fields.
    char* data = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    std::string text() {
        // open_memstream updates data and size only on a flush or close, so text() flushes before
        // reading them.
        std::fflush(stream);
        return std::string(data, size);
    }
    ~Captured() {
        // The stream is closed before the buffer is freed, since closing can still write to it.
        std::fclose(stream);
        std::free(data);
    }
};

TEST(StartChecks, VersionOptionInAnyCase) {
    TempDrives td;
    // Any argument that begins with /v counts, in either case; the argument after it is ignored.
    for (const char* arg : {"/v", "/V", "/vx", "/version"}) {
        AppState app(td.platform());
        Captured out, err;
        StartOutcome o = start_checks(app, {arg, "ignored"}, out.stream, err.stream);
        EXPECT_EQ(o.result, StartResult::exit_now) << arg;
        EXPECT_EQ(o.exit_status, 0) << arg;
        EXPECT_EQ(out.text(), "DRAV v1.60\n") << arg;
        EXPECT_EQ(err.text(), "") << arg;
    }
}

// Host paths begin with "/" too: one that exists, or that holds a second
// "/", is the start directory and never the /v or /t option.
TEST(StartChecks, HostPathsAreNotOptions) {
    TempDrives td;
    td.make_dir("c/v");
    // Each is a host path: /tmp exists, /t/ and /v/no/such hold a second "/", and the last exists
    // below the drives.
    for (std::string arg : {std::string("/tmp/x"), std::string("/var/log"), std::string("/tmp"), std::string("/t/"),
                            std::string("/v/no/such"), td.host("c/v")}) {
        AppState app(td.platform());
        Captured out, err;
        StartOutcome o = start_checks(app, {arg}, out.stream, err.stream);
        EXPECT_EQ(o.result, StartResult::run) << arg;
        EXPECT_EQ(out.text(), "") << arg;
    }
    // None of these runs leaves a descript.ion file in the root of C:.
    EXPECT_FALSE(td.exists("c/descript.ion"));
}

TEST(StartChecks, DashDashVersionAndHelpAnswerOnStandardOutput) {
    TempDrives td;
    struct Case {
        const char* arg;
        const char* begins;
    };
    for (const Case& c : {Case{"--version", "DRAV v1.60\n"}, Case{"--help", "Usage: drav [DIRECTORY]\n"}}) {
        AppState app(td.platform());
        Captured out, err;
        StartOutcome o = start_checks(app, {c.arg}, out.stream, err.stream);
        EXPECT_EQ(o.result, StartResult::exit_now) << c.arg;
        EXPECT_EQ(o.exit_status, 0) << c.arg;
        // rfind from position 0 returning 0 checks only that the output begins with the expected
        // text.
        EXPECT_EQ(out.text().rfind(c.begins, 0), 0u) << c.arg << ": " << out.text();
        EXPECT_EQ(err.text(), "") << c.arg;
    }
}

TEST(StartChecks, OtherArgumentsGoOnAndTakeTheReserve) {
    TempDrives td;
    AppState app(td.platform());
    Captured out, err;
    StartOutcome o = start_checks(app, {"C:\\SOMEWHERE"}, out.stream, err.stream);
    EXPECT_EQ(o.result, StartResult::run);
    // Going on to run leaves a memory reserve in place for report_out_of_memory to take later.
    EXPECT_NE(app.process.memory_reserve, nullptr);
    EXPECT_EQ(out.text(), "");
}

// A DOS path or a host path (by the longest-prefix rule) as the argument
// makes its drive current too, not only that drive's directory.
TEST(StartDirectory, ArgumentChangesDriveAndDirectory) {
    TempDrives td;
    td.make_dir("d/WORK/deep");
    td.make_dir("c/HOME");
    struct Case {
        std::string argument;
        const char* now;
    };
    // The first argument is a DOS path, the second a host path that the longest-prefix rule places
    // on D:.
    const Case cases[] = {{"d:\\work", "D:\\WORK"}, {td.host("d/WORK/deep"), "D:\\WORK\\deep"}};
    for (const Case& c : cases) {
        Platform& p = td.platform();
        // The drive and directory are reset before each case, because start_directory and
        // start_drive must record what was current before the argument is entered.
        ASSERT_EQ(p.change_directory("C:\\HOME"), 0);
        ASSERT_EQ(p.set_current_drive(2), 0);
        AppState app(p);
        enter_start_directory(app, {c.argument});
        EXPECT_EQ(app.process.start_directory, "C:\\HOME") << c.argument;
        EXPECT_EQ(app.process.start_drive, 2) << c.argument;
        std::string now;
        p.current_directory(0, now);
        EXPECT_EQ(now, c.now) << c.argument;
        EXPECT_EQ(app.panel.file_mask, "*.*");
    }
}

TEST(StartDirectory, MissingDirectoryLeavesTheNamedDrivesCurrentDirectory) {
    TempDrives td;
    Platform& p = td.platform();
    AppState app(p);
    enter_start_directory(app, {"D:\\NO\\SUCH"});
    std::string now;
    p.current_directory(0, now);
    EXPECT_EQ(now, "D:\\");
    AppState again(p);
    // A drive letter alone makes that drive current at the directory it already has, here its
    // root.
    enter_start_directory(again, {"C:"});  // a drive alone
    p.current_directory(0, now);
    EXPECT_EQ(now, "C:\\");
}

TEST(ReportOutOfMemory, ShowsTheBoxAndTakesTheReserveAgain) {
    TempDrives td;
    AppState app(td.platform());
    std::vector<std::string> boxes;
    app.ui.error_box = [&](const std::string& m) { boxes.push_back(m); };
    // With a reserve held, the error box is shown and the process goes on, and afterwards a
    // reserve is held once more.
    app.process.memory_reserve.reset(new char[MEMORY_RESERVE_SIZE]);
    report_out_of_memory(app);
    EXPECT_EQ(boxes, std::vector<std::string>{"Out Of Memory"});
    EXPECT_NE(app.process.memory_reserve, nullptr);
}

TEST(ReportOutOfMemoryDeathTest, EndsWithStatusThreeWithoutAReserve) {
    TempDrives td;
    AppState app(td.platform());
    // With no reserve, the process ends with status 3 and writes the message to standard error,
    // which EXPECT_EXIT matches.
    EXPECT_EXIT(report_out_of_memory(app), ::testing::ExitedWithCode(3), "Abnormal program termination");
}

// Ending for want of memory while the shell has the terminal gives the
// terminal back first: the user's line mode returns.
TEST(ReportOutOfMemoryDeathTest, PutsTheTerminalBackBeforeEnding) {
    // A pseudo-terminal pair gives the console a real terminal whose line mode can be checked from
    // outside the child.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    ASSERT_NE(modes.c_lflag & ICANON, 0u);
    // Made before EXPECT_EXIT so that only the parent, which outlives the child, removes the
    // temporary drives.
    TempDrives td;  // made here: the child that ends in the test removes nothing
    EXPECT_EXIT(
        {
            TerminalOptions options;
            options.output = fdopen(dup(slave), "w");
            options.input_fd = slave;
            options.term = "xterm";
            std::unique_ptr<Console> console = make_terminal_console(options);
            if (!console) std::_Exit(9);
            termios raw{};
            tcgetattr(slave, &raw);
            if (raw.c_lflag & ICANON) std::_Exit(8);  // the console did not take the terminal
            AppState app(td.platform());
            report_out_of_memory(app);
        },
        ::testing::ExitedWithCode(3), "Abnormal program termination");
    // Back in the parent, the terminal must again be in canonical mode with echo on.
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
    close(slave);
    close(master);
}

}  // namespace
}  // namespace drav
