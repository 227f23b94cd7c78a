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

// A message too long for one row wraps (at blanks where it can) instead of
// being cut, and UTF-8 text such as a host path is shown as cells, like names.
TEST_F(BoxesTest, LongMessagesWrapAndUtf8BecomesCells) {
    std::string path = "/tmp/\xC3\x9C" "ber-drav-test-with-a-long-name-indeed/.config/drav/drav.cfg";  // Über...
    std::vector<std::string> rows;
    int bottom = 0;
    tui.idle = [&] {
        rows.clear();
        for (int r = 11; r <= 14; ++r) {
            // Between the frame's sides, without the centring blanks.
            std::string s = text(1, r, 80);
            size_t left = s.find('\xB3'), right = s.rfind('\xB3');
            s = left < right ? s.substr(left + 1, right - left - 1) : "";
            size_t first = s.find_first_not_of(' ');
            size_t last = s.find_last_not_of(' ');
            rows.push_back(first == std::string::npos ? "" : s.substr(first, last - first + 1));
        }
        for (int r = 14; r <= 20; ++r)
            if (text(40, r, 1) == "\xC4") bottom = r;
    };
    auto cells = console.screen().cells;
    console.push_delay(10);
    console.push_key(KEY_ENTER);
    error_box(tui, "Invalid configuration file: " + path + ", please delete");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "Invalid configuration file:");
    EXPECT_EQ(rows[1], "/tmp/\x9A" "ber-drav-test-with-a-long-name-indeed/.config/drav/drav.cfg, please");
    EXPECT_EQ(rows[2], "delete");
    EXPECT_EQ(rows[3], "Press Any Key");
    EXPECT_EQ(bottom, 16);  // two rows more than a one-row box
    EXPECT_EQ(console.screen().cells, cells);

    // A question wraps the same way, its Yes/No menu below the last row.
    console.push_delay(10);
    console.push_key('y');
    EXPECT_EQ(verify_box(tui, true, "Delete " + std::string(70, 'n') + " and " + std::string(20, 'm')), 1);
    EXPECT_EQ(console.screen().cells, cells);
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
    EXPECT_EQ(verify_box(tui, true, std::string(120, 'q')), 1);  // cut to 75: columns 1 to 79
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
        auto cells = console.screen().cells;
        for (KeyCode k : c.keys) console.push_key(k);
        EXPECT_EQ(verify_box(tui, c.verify_mode, "Delete FOO.TXT"), c.answer);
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
    EXPECT_EQ(input_prompt(tui, "mark what?", buffer, 14), PromptResult::Esc);
    EXPECT_EQ(buffer, "OLD");

    console.push_text("ab");
    console.push_key(KEY_ENTER);
    EXPECT_EQ(input_prompt(tui, "mark what?", buffer, 14), PromptResult::Enter);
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

// Only the letters the drive table maps are offered, in letter order.
TEST_F(SelectDriveTest, OffersTheMappedDrivesOnlyAtRowFour) {
    use_drives({2, 4});  // C: and E:
    std::string title, items;
    tui.idle = [&] {
        title = text(47, 4, 9);
        items = text(48, 5, 6) + "|" + text(48, 6, 6);
    };
    console.push_delay(10);
    console.push_key('e');
    char letter = 0;
    EXPECT_TRUE(select_drive(tui, letter));
    EXPECT_EQ(letter, 'E');
    EXPECT_EQ(title, "\xDA\xB4" "drive\xC3\xC4");
    EXPECT_EQ(items, "   C: |   E: ");
    EXPECT_EQ(tui.drive_menu_row, 4);
}

// The default table (C: = home, Z: = /): Z: is offered, so a user who went
// to C: can get back to the root; no unmapped letter is.
TEST_F(SelectDriveTest, DefaultTableOffersCAndZ) {
    use_drives({2, 25});
    struct Case {
        std::vector<KeyCode> keys;
        bool chosen;
        char letter;
    };
    const Case cases[] = {
        {{'z'}, true, 'Z'},
        {{'A', 'W', KEY_ESC}, false, 0},            // not offered
        {{KEY_DOWN, KEY_ENTER}, true, 0},          // from the current drive to the other one
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) console.push_key(k);
        char letter = 0;
        EXPECT_EQ(select_drive(tui, letter), c.chosen);
        if (c.letter != 0) {
            EXPECT_EQ(letter, c.letter);
        }
        if (c.chosen) {
            EXPECT_TRUE(letter == 'C' || letter == 'Z') << letter;
        }
    }
    EXPECT_EQ(tui.drive_menu_row, 4);
}

TEST_F(SelectDriveTest, ManyDrivesMoveTheMenuUp) {
    std::vector<int> many;
    for (int d = 0; d < 20; ++d) many.push_back(d);  // A: to T:
    use_drives(many);
    console.push_key(KEY_ESC);
    char letter = 0;
    EXPECT_FALSE(select_drive(tui, letter));
    EXPECT_EQ(tui.drive_menu_row, 1);
    console.push_key('T');
    EXPECT_TRUE(select_drive(tui, letter));
    EXPECT_EQ(letter, 'T');
}

// Every letter mapped on a screen of 24 rows: the drives take two columns
// that end above the last row; the arrows and letters reach every drive.
TEST_F(SelectDriveTest, AllTwentySixDrivesFitTheScreen) {
    std::vector<int> all;
    for (int d = 0; d < 26; ++d) all.push_back(d);
    use_drives(all);
    console.screen().set_rows(24);
    struct Case {
        std::vector<KeyCode> keys;
        char letter;
    };
    const Case cases[] = {
        {{'z'}, 'Z'},
        {{KEY_RIGHT, KEY_ENTER}, 'N'},  // from the current A: across to the row's other column
        {{KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_LEFT, KEY_ENTER}, 'C'},  // no third column
        {{KEY_UP, KEY_UP, KEY_UP, KEY_ENTER}, 'X'},  // up from A: wraps to the last drive
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        tui.idle = [&] {
            rows.clear();
            for (int r = 1; r <= 24; ++r) rows.push_back(text(47, r, 18));
        };
        console.push_delay(10);
        for (KeyCode k : c.keys) console.push_key(k);
        char letter = 0;
        EXPECT_TRUE(select_drive(tui, letter));
        EXPECT_EQ(letter, c.letter);
        ASSERT_EQ(rows.size(), 24u);
        EXPECT_EQ(rows[0], "\xDA\xB4" "drive\xC3" + std::string(9, '\xC4') + "\xBF");
        EXPECT_EQ(rows[1], "\xB3   A:      N:   \xB3");
        EXPECT_EQ(rows[13], "\xB3   M:      Z:   \xB3");
        EXPECT_EQ(rows[14], "\xC0" + std::string(16, '\xC4') + "\xD9");
        EXPECT_EQ(tui.drive_menu_row, 1);
    }
    // A click on the second column's third drive.
    tui.idle = nullptr;
    console.push_delay(10);
    click(58, 4);
    char letter = 0;
    EXPECT_TRUE(select_drive(tui, letter));
    EXPECT_EQ(letter, 'P');
}

}  // namespace
}  // namespace drav
