#include "tui/boxes.h"

#include <cstdlib>
#include <memory>

#include "platform/posix/posix_platform.h"
#include "tui_fixture.h"

namespace drav {
namespace {

using BoxesTest = TuiTest;

// The box's outer rectangle, seen while it waits for its key.
struct Seen {
    std::string top_line, message_row, hint_row;
};

TEST_F(BoxesTest, ErrorBoxGeometry) {
    struct Case {
        const char* message;
        int left, right;       // outer columns; rows are 9 to 14
        int message_column;    // screen column of the message on row 11
        int hint_column;       // "Press Any Key" on row 12
    };
    const Case cases[] = {
        {"Invalid Directory", 29, 51, 32, 34},
        {"short", 31, 49, 38, 34},  // narrower than "Press Any Key": that width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto cells = console.screen().cells;
        Seen seen;
        tui.idle = [&] {
            seen.top_line = text(c.left, 9, c.right - c.left + 1);
            seen.message_row = text(c.message_column, 11, static_cast<int>(std::string(c.message).size()));
            seen.hint_row = text(c.hint_column, 12, 13);
            EXPECT_EQ(ch(c.right, 14), 0xD9);
            EXPECT_EQ(ch(c.left, 14), 0xC0);
            EXPECT_EQ(attr(c.message_column, 11), colour(tui, COLOUR_WINDOW_HIGHLIGHT));
            EXPECT_EQ(attr(c.hint_column, 12), colour(tui, COLOUR_WINDOW_NORMAL));
        };
        console.push_delay(10);
        console.push_key('x');
        error_box(tui, c.message);
        EXPECT_EQ(seen.top_line.substr(0, 11), "\xDA\xC4\xC4\xC4\xB4" "Error\xC3");
        EXPECT_EQ(seen.top_line.back(), '\xBF');
        EXPECT_EQ(seen.message_row, c.message);
        EXPECT_EQ(seen.hint_row, "Press Any Key");
        EXPECT_EQ(console.screen().cells, cells);
        tui.idle = nullptr;
    }
}

TEST_F(BoxesTest, OverlongMessagesAreCutToKeepTheBoxOnScreen) {
    std::string seen_left, seen_right;
    tui.idle = [&] {
        seen_left = text(1, 9, 2);
        seen_right = text(79, 9, 2);
    };
    auto cells = console.screen().cells;
    console.push_delay(10);
    console.push_key(KEY_ENTER);
    error_box(tui, std::string(120, 'm'));  // cut to 73: the box spans columns 1 to 79
    EXPECT_EQ(seen_left, "\xDA\xC4");
    EXPECT_EQ(seen_right.substr(0, 1), "\xBF");
    EXPECT_EQ(console.screen().cells, cells);

    console.push_delay(10);
    console.push_key('Y');
    EXPECT_EQ(verify_box(tui, std::string(120, 'q')), 1);  // cut to 75: columns 1 to 79
    EXPECT_EQ(seen_left, "\xDA\xB4");
    EXPECT_EQ(console.screen().cells, cells);
}

TEST_F(BoxesTest, MessageBoxClosesOnAnyMouseButtonAndLeavesNoClicks) {
    for (int button : {0, 1}) {
        console.push_delay(10);
        console.push_click(button, 5, 5);
        console.push_click(button, 5, 5);  // a second click, already waiting
        message_box(tui, "", "hello");
        int x = 0, y = 0;
        EXPECT_EQ(mouse_presses(tui, button, x, y), 0);
        EXPECT_TRUE(console.script_done());
    }
}

TEST_F(BoxesTest, VerifyBoxAnswers) {
    struct Case {
        bool verify_mode;
        std::vector<KeyCode> keys;
        int answer;
    };
    const Case cases[] = {
        {false, {}, 1},            // asks nothing
        {true, {KEY_ENTER}, 0},    // the default is No
        {true, {'y'}, 1},
        {true, {'N'}, 0},
        {true, {KEY_ESC}, 0},
        {true, {KEY_UP, KEY_ENTER}, 1},  // up from No is Yes
    };
    for (const Case& c : cases) {
        tui.verify_mode = c.verify_mode;
        auto cells = console.screen().cells;
        for (KeyCode k : c.keys) console.push_key(k);
        EXPECT_EQ(verify_box(tui, "Delete FOO.TXT"), c.answer);
        EXPECT_TRUE(console.script_done());
        EXPECT_EQ(console.screen().cells, cells);
    }
}

TEST_F(BoxesTest, QuestionBoxLayout) {
    // "Delete FOO.TXT" is 14 long: h = 8, box (31, 9) - (49, 13); the yes/no
    // menu opens at (40, 12) with No selected.
    std::string top, question;
    uint8_t no_attr = 0;
    tui.idle = [&] {
        top = text(31, 9, 19);
        question = text(33, 11, 15);
        no_attr = attr(41, 14);
    };
    console.push_delay(10);
    console.push_key(KEY_ESC);
    question_box(tui, "Verify", "Delete FOO.TXT");
    EXPECT_EQ(top.substr(0, 10), "\xDA\xB4Verify\xC3\xC4");
    EXPECT_EQ(question, "Delete FOO.TXT?");
    EXPECT_EQ(no_attr, colour(tui, COLOUR_SELECT_BAR));
}

TEST_F(BoxesTest, YesNoMenuStartsOnTheDefault) {
    for (bool yes : {true, false}) {
        console.push_key(KEY_ENTER);
        EXPECT_EQ(yes_no_menu(tui, 10, 5, yes), yes ? 1 : 0);
    }
    console.push_delay(10);
    click(1, 1);  // outside the menu
    EXPECT_EQ(yes_no_menu(tui, 10, 5, true), 0);
}

TEST_F(BoxesTest, InputPromptKeepsTheBufferOnEscAndTrimsOnEnter) {
    std::string buffer = "OLD";
    console.push_text("x");
    console.push_key(KEY_ESC);
    EXPECT_EQ(input_prompt(tui, "mark what?", buffer, 14), 27);
    EXPECT_EQ(buffer, "OLD");

    console.push_text("ab");
    console.push_key(KEY_ENTER);
    EXPECT_EQ(input_prompt(tui, "mark what?", buffer, 14), 13);
    EXPECT_EQ(buffer, "OLDab");
    EXPECT_EQ(console.screen().cursor_shape, CURSOR_HIDDEN);
}

TEST_F(BoxesTest, InputPromptGeometry) {
    // length 14: (31, 10) - (49, 12), title at column 3, field from column 33.
    std::string top, field;
    tui.idle = [&] {
        top = text(31, 10, 19);
        field = text(33, 11, 14);
    };
    std::string buffer = "*.TXT";
    console.push_delay(10);
    console.push_key(KEY_ESC);
    input_prompt(tui, "mark what?", buffer, 14);
    EXPECT_EQ(top.substr(0, 14), "\xDA\xC4\xB4mark what?\xC3");
    EXPECT_EQ(field, "*.TXT" + std::string(9, '\xB1'));
}

class SelectDriveTest : public BoxesTest {
protected:
    void use_drives(const std::vector<int>& drives) {
        std::vector<DriveMapping> table;
        for (int d : drives) table.push_back({d, "/tmp", false});
        platform = make_posix_platform(table);
        tui.platform = platform.get();
    }
    std::unique_ptr<Platform> platform;
};

TEST_F(SelectDriveTest, OffersTheMappedDrivesAtRowFour) {
    use_drives({2, 4});  // C: and E:
    int rows_shown = 0;
    std::string title;
    tui.idle = [&] {
        title = text(47, 4, 9);
        rows_shown = text(48, 9, 6) == "   E: " ? 5 : 0;
    };
    console.push_delay(10);
    console.push_key('e');
    char letter = 0;
    EXPECT_EQ(select_drive(tui, letter), 1);
    EXPECT_EQ(letter, 'E');
    EXPECT_EQ(title, "\xDA\xB4" "drive\xC3\xC4");
    EXPECT_EQ(rows_shown, 5);
}

TEST_F(SelectDriveTest, ManyDrivesStopAtWAndMoveTheMenuUp) {
    use_drives({2, 25});  // up to Z:
    console.push_key(KEY_END);  // no effect in a menu
    console.push_key(KEY_UP);   // from the current drive (the one holding the host cwd)
    console.push_key(KEY_ESC);
    char letter = 0;
    EXPECT_EQ(select_drive(tui, letter), 2);
    EXPECT_EQ(letter, 0);
    EXPECT_EQ(tui.drive_menu_row, 1);

    console.push_key('X');  // not offered
    console.push_key('W');
    EXPECT_EQ(select_drive(tui, letter), 1);
    EXPECT_EQ(letter, 'W');
}

}  // namespace
}  // namespace drav
