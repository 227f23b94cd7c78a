#include <gtest/gtest.h>

#include "listing/descriptions.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/startup.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

// Captures what start-up writes to a stream.
struct Captured {
    char* data = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    std::string text() {
        std::fflush(stream);
        return std::string(data, size);
    }
    ~Captured() {
        std::fclose(stream);
        std::free(data);
    }
};

TEST(StartChecks, VersionOptionInAnyCase) {
    TempDrives td;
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

TEST(StartChecks, OtherArgumentsGoOnAndTakeTheReserve) {
    TempDrives td;
    AppState app(td.platform());
    Captured out, err;
    StartOutcome o = start_checks(app, {"C:\\SOMEWHERE"}, out.stream, err.stream);
    EXPECT_EQ(o.result, StartResult::run);
    EXPECT_NE(app.process.memory_reserve, nullptr);
    EXPECT_EQ(out.text(), "");
}

TEST(StartDirectory, ArgumentChangesDriveAndDirectory) {
    TempDrives td;
    td.make_dir("d/WORK");
    td.make_dir("c/HOME");
    Platform& p = td.platform();
    ASSERT_EQ(p.change_directory("C:\\HOME"), 0);
    AppState app(p);
    enter_start_directory(app, {"d:\\work"});
    EXPECT_EQ(app.process.start_directory, "C:\\HOME");
    EXPECT_EQ(app.process.start_drive, 2);
    std::string now;
    p.current_directory(0, now);
    EXPECT_EQ(now, "D:\\WORK");
    EXPECT_EQ(app.panel.file_mask, "*.*");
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
    enter_start_directory(again, {"C:"});  // a drive alone
    p.current_directory(0, now);
    EXPECT_EQ(now, "C:\\");
}

TEST(ReportOutOfMemory, ShowsTheBoxAndTakesTheReserveAgain) {
    TempDrives td;
    AppState app(td.platform());
    std::vector<std::string> boxes;
    app.ui.error_box = [&](const std::string& m) { boxes.push_back(m); };
    app.process.memory_reserve.reset(new char[MEMORY_RESERVE_SIZE]);
    report_out_of_memory(app);
    EXPECT_EQ(boxes, std::vector<std::string>{"Out Of Memory"});
    EXPECT_NE(app.process.memory_reserve, nullptr);
}

TEST(ReportOutOfMemoryDeathTest, EndsWithStatusThreeWithoutAReserve) {
    TempDrives td;
    AppState app(td.platform());
    EXPECT_EXIT(report_out_of_memory(app), ::testing::ExitedWithCode(3), "Abnormal program termination");
}

}  // namespace
}  // namespace drav
