// Places that disappear under the shell: the current directory removed, or
// every drive gone. The shell moves somewhere that exists and tells the
// user, and Exit and Quit always work.
#include <algorithm>
#include <filesystem>

#include "shell/navigation.h"
#include "shell_fixture.h"

namespace drav::test {
namespace {

TEST_F(ShellTest, AVanishedDirectoryMovesToItsNearestExistingParent) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        bool reload;  // a reload (as after a command) rather than a key
    };
    const Case cases[] = {
        {"a reload", {}, true},
        {"Esc", {KEY_ESC}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drives.make_dir("c/KEEP/GONE/DEEPER");
        drives.write_file("c/KEEP/file.txt", "x");
        start({}, "c/KEEP/GONE/DEEPER");
        std::vector<std::string> errors;
        state().ui.error_box = [&errors](const std::string& text) { errors.push_back(text); };
        std::filesystem::remove_all(drives.host("c/KEEP/GONE"));
        state().flags.reload_pending = c.reload;
        keys(c.keys);
        EXPECT_EQ(current_directory(), "C:\\KEEP");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "Directory C:\\KEEP\\GONE\\DEEPER no longer exists; moved to C:\\KEEP");
        EXPECT_GE(index_of("file.txt"), 0);  // the parent's listing, not a lone "."
        EXPECT_NE(row(2).find("C:\\KEEP\\*.*"), std::string::npos) << row(2);
        app.reset();
        std::filesystem::remove_all(drives.host("c/KEEP"));
    }
}

// With every drive's directory removed, the drive choice repeats, but Exit
// and Quit still end the program.
TEST_F(ShellTest, ExitAndQuitWorkWhenNoDriveIsLeft) {
    for (KeyCode leave : {alt_letter('X'), alt_letter('Q')}) {
        drives.make_dir("c/SUB");
        drives.make_dir("d");
        start();
        std::vector<std::string> errors;
        state().ui.error_box = [&errors](const std::string& text) { errors.push_back(text); };
        bool told = false;
        on_idle = [&] {
            for (int r = 9; r <= 16; ++r)
                if (row(r).find("Drive is no longer valid, please select new drive") != std::string::npos) told = true;
        };
        std::filesystem::remove_all(drives.host("c"));
        std::filesystem::remove_all(drives.host("d"));
        // Root: the drive is found gone; Esc and an invalid choice ask again.
        console.push_key('\\');
        console.push_delay(10);
        console.push_key(KEY_ENTER);  // the box
        console.push_key(KEY_ESC);
        console.push_key('C');
        console.push_key(leave);
        main_loop(state());
        EXPECT_TRUE(state().process.exit_requested || state().process.quit_requested);
        EXPECT_TRUE(told) << "no \"Drive is no longer valid\" box; " << testing::PrintToString(errors);
        app.reset();
        drives.make_dir("c");
    }
}

}  // namespace
}  // namespace drav::test
