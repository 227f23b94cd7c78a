// Start-up with the screen, the drive commands and the debug window.
#include <cerrno>

#include "shell/main_loop.h"
#include "shell_fixture.h"

namespace drav::test {
namespace {

TEST_F(ShellTest, DamagedConfigurationEndsWithStatusZeroAfterItsBox) {
    drives.make_dir("cfg");
    drives.write_file("cfg/drav.cfg", "too short");
    setenv("DRAV", drives.host("cfg").c_str(), 1);
    app = std::make_unique<App>(drives.platform());
    ASSERT_EQ(start_checks(app->state, {}, stdout, stderr).result, StartResult::run);
    // The terminal grows while the box waits: no shell screen is drawn
    // beneath it, for there is none yet.
    console.push_delay(500);
    console.push_resize(30);
    console.push_delay(500);
    console.push_key(KEY_ENTER);  // closes the box
    EXPECT_EQ(app->open(console, {}), EXIT_OK);
    for (int r = 1; r <= 30; ++r) {
        EXPECT_EQ(row(r).find("bytes free"), std::string::npos) << r << ": " << row(r);
        EXPECT_EQ(row(r).find("Directory:"), std::string::npos) << r << ": " << row(r);
    }
    EXPECT_EQ(drives.read_file("cfg/drav.cfg"), "too short");  // nothing overwritten
    // Kept for standard error, where it outlasts the screen.
    EXPECT_EQ(app->fatal_message, "Invalid configuration file: " + drives.host("cfg") + "/drav.cfg, please delete");
}

TEST_F(ShellTest, BannerThenPanelCoversIt) {
    start();
    EXPECT_EQ(row(7).find("DRAV v1.60"), std::string::npos);  // the panel covers the banner
    EXPECT_EQ(console.screen().cursor_shape, CURSOR_HIDDEN);
    app->close();
    EXPECT_EQ(console.screen().cursor_shape, console.user_cursor_shape());
}

TEST_F(ShellTest, DriveCommandChangesDriveAndOffersNoUnmappedOne) {
    drives.write_file("d/ON_D.TXT", "d");
    start();
    std::vector<std::string> errors;
    state().ui.error_box = [&errors](const std::string& text) { errors.push_back(text); };
    keys({alt_letter('D'), 'D'});
    EXPECT_EQ(current_directory(), "D:\\");
    EXPECT_GE(index_of("ON_D.TXT"), 0);
    EXPECT_TRUE(errors.empty());
    keys({alt_letter('D'), 'A', KEY_ESC});  // A: is not mapped, so not offered
    EXPECT_EQ(current_directory(), "D:\\");
    EXPECT_TRUE(errors.empty());
    keys({alt_letter('D'), 'C'});
    EXPECT_EQ(current_directory(), "C:\\");
}

TEST_F(ShellTest, DebugWindowShowsTheHostFigures) {
    start();
    std::string window;
    on_idle = [&] {
        if (window.empty() && row(7).find("Debug") != std::string::npos)
            for (int r = 7; r <= 17; ++r) window += row(r).substr(19, 41) + "\n";
    };
    console.push_key(KEY_SHIFT_TAB);
    console.push_delay(2000);
    keys({'x'});
    EXPECT_NE(window.find(" last compilation: "), std::string::npos) << window;
    EXPECT_NE(window.find(" model : "), std::string::npos) << window;
    EXPECT_NE(window.find(" coreleft()  = "), std::string::npos) << window;
    EXPECT_NE(window.find(" errno : "), std::string::npos) << window;
    EXPECT_NE(window.find(" doserrno : "), std::string::npos) << window;
    EXPECT_NE(window.find(" heapcheck : none on this host"), std::string::npos) << window;  // no check runs
    // One figure per row: the compilation line fills the 39 columns and the
    // cursor wraps from it to the next row by itself.
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = window.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(window.substr(at, end - at));
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[1].substr(1, 19), " last compilation: ") << window;
    EXPECT_EQ(rows[2].substr(1, 8), " model :") << window;
    EXPECT_EQ(rows[6].substr(1, 30), " heapcheck : none on this host") << window;
    EXPECT_EQ(row(7).find("Debug"), std::string::npos);  // closed again

    // The host's message for the error number may be longer than a row (a
    // read that would block, as the terminal's input often leaves it): it is
    // cut short of the last column, and the next figure is on the next row.
    window.clear();
    console.push_delay(2000);
    console.push_key('x');
    errno = EAGAIN;
    debug_window(state());
    EXPECT_NE(window.find(" errno : Resource temporarily unavaila \xB3\n\xB3 doserrno : "), std::string::npos)
        << window;
    EXPECT_NE(window.find("\xB3 heapcheck : "), std::string::npos) << window;
}

}  // namespace
}  // namespace drav::test
