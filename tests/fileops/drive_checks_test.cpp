// Drive checks: the recovery questions of a removable drive that is not
// ready or not formatted, and the plain failure of everything else.
#include "fileops/drive_checks.h"
#include "fileops_fixture.h"

namespace drav::test {
namespace {

// Drives are numbered from 0 here, but check_drive and is_drive_fixed take the number plus one,
// with 0 for the current drive, so D: is passed as 4.
constexpr int DRIVE_D = 3;  // fake platform numbering, 0 = A

struct DriveCase {
    const char* what;
    bool removable;
    uint16_t fault;
    // With 1, only the first access fails, so the retry after the message succeeds.
    int failing_calls;          // -1: the drive never recovers
    std::vector<KeyCode> keys;  // answers to the boxes
    const char* told;           // the question or message shown, "" for none
    bool error;                 // "error accessing drive D:" follows
};

// Each case makes D: removable or fixed, gives it a fault and scripts the answers. It then checks
// what was shown, whether an error followed, and that every scripted key was used.
TEST_F(FileopsTest, DriveCheckRecoversOrReports) {
    const DriveCase cases[] = {
        {"door open, closed after the message", true, CRITICAL_NOT_READY, 1, {KEY_ENTER},
         "drive D: is not ready, please close door and then", false},
        {"door stays open", true, CRITICAL_NOT_READY, -1, {KEY_ENTER},
         "drive D: is not ready, please close door and then", true},
        {"unformatted, format declined", true, CRITICAL_GENERAL_FAILURE, -1, {'N'},
         "disk in D: appears to be unformatted, format?", true},
        {"fixed drive failing: no question", false, CRITICAL_GENERAL_FAILURE, -1, {}, "", true},
        {"fixed drive not ready: no message", false, CRITICAL_NOT_READY, -1, {}, "", true},
    };
    begin_fake();
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        fake->set_drive_removable(DRIVE_D, c.removable);
        fake->set_drive_fault(DRIVE_D, c.fault, c.failing_calls);
        script(c.keys);
        int rc = check_drive(state(), DRIVE_D + 1);
        EXPECT_EQ(rc != 0, c.error);
        // A "" entry means no box may appear, so the else branch checks that neither recovery text
        // was shown.
        if (*c.told) {
            EXPECT_TRUE(shown(c.told));
        } else {
            EXPECT_FALSE(shown("is not ready"));
            EXPECT_FALSE(shown("unformatted"));
        }
        if (c.error) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "error accessing drive D:");
        } else {
            EXPECT_TRUE(errors.empty());
        }
        EXPECT_TRUE(console.script_done());
        // The fault is cleared at the end of each case so that it does not carry into the next
        // one.
        fake->clear_drive_fault(DRIVE_D);
    }
}

TEST_F(FileopsTest, DriveCheckOfAnUnmappedLetterAsksNothing) {
    begin();
    // B: is number 2 and is not mapped on the real drives, so the check fails without asking
    // anything.
    EXPECT_NE(check_drive(state(), 'B' - 'A' + 1), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "error accessing drive B:");
    // Drive 0 is the current drive and adds no error.
    EXPECT_EQ(check_drive(state(), 0), 0);  // the current drive, C:
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(FileopsTest, RemovableDriveTestFollowsTheDriveTable) {
    begin_fake();
    EXPECT_EQ(is_drive_fixed(state(), 3), 1);  // C:
    fake->set_drive_removable(DRIVE_D, true);
    EXPECT_EQ(is_drive_fixed(state(), DRIVE_D + 1), 0);
    // Q: is number 17, which is not in the table, so the result is -1 rather than 0 or 1.
    EXPECT_EQ(is_drive_fixed(state(), 'Q' - 'A' + 1), -1);
    EXPECT_EQ(offer_format(state(), 3), 0);  // fixed: nothing asked
    EXPECT_TRUE(rows_seen.empty() || !shown("unformatted"));
    script({'N'});
    EXPECT_EQ(offer_format(state(), DRIVE_D + 1), 1);
    EXPECT_TRUE(shown("disk in D: appears to be unformatted, format?"));
}

TEST_F(FileopsTest, DriveMenuReportsAnUnreadableDriveAndStays) {
    begin_fake();
    fake->set_drive_removable(DRIVE_D, true);
    fake->set_drive_fault(DRIVE_D, CRITICAL_NOT_READY, 1);
    // Alt-D opens the drive menu and 'D' picks D:. Enter answers the not-ready message, and the
    // retry succeeds.
    script({alt_letter('D'), 'D', KEY_ENTER});  // the door is closed after the message
    keys({});
    EXPECT_TRUE(shown("drive D: is not ready, please close door and then"));
    EXPECT_EQ(current_directory(), "D:\\");
    fake->set_drive_fault(DRIVE_D, CRITICAL_NOT_READY);
    // The panel goes back to C: and then tries D: again. With the fault left in place, it reports
    // the error and stays on C:.
    keys({alt_letter('D'), 'C', alt_letter('D'), 'D', KEY_ENTER});
    EXPECT_EQ(current_directory(), "C:\\");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "error accessing drive D:");
}

}  // namespace
}  // namespace drav::test
