#include "tui/keyboard_mouse.h"

#include <csignal>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/posix/terminal_console.h"
#include "tui_fixture.h"

namespace drav {
namespace {

using KeyboardMouseTest = TuiTest;

TEST_F(KeyboardMouseTest, ReadKeyUpperCasesLettersOnly) {
    console.push_text("qQ1~");
    console.push_key(alt_letter('Q'));
    console.push_key(KEY_F1);
    console.push_key(3);  // Ctrl+C is a key
    for (int want : {0x51, 0x51, int{'1'}, int{'~'}, 0x1000, 0x3B00, 3}) EXPECT_EQ(read_key(tui), want);
    console.push_text("q");
    EXPECT_EQ(read_raw_key(tui), 'q');
    EXPECT_FALSE(key_waiting(tui));
}

TEST_F(KeyboardMouseTest, KeyCodeHelpers) {
    EXPECT_EQ(alt_letter('h'), KEY_ALT_H);
    EXPECT_EQ(alt_letter('X'), 0x2D00);
    EXPECT_EQ(alt_letter('1'), 0);
    EXPECT_EQ(alt_digit(1), 0x7800);
    EXPECT_EQ(alt_digit(0), 0x8100);
    EXPECT_EQ(function_key(10), KEY_F10);
    EXPECT_EQ(ctrl_key('Z'), 26);
}

TEST_F(KeyboardMouseTest, InsertToggleFlipsOnEveryIns) {
    EXPECT_FALSE(insert_lock_on(tui));
    console.push_key(KEY_INS);
    EXPECT_TRUE(insert_lock_on(tui));  // before the key is read, as the BIOS flag
    console.push_key(KEY_INS);
    EXPECT_FALSE(insert_lock_on(tui));
}

TEST_F(KeyboardMouseTest, PressesAndReleasesAreCountedPerButton) {
    console.push_click(0, 3, 2);
    console.push_click(0, 9, 4);
    console.push_press(1, 1, 1);
    int x = -5, y = -5;
    EXPECT_EQ(mouse_presses(tui, 2, x, y), 0);
    EXPECT_EQ(x, -5);  // untouched when nothing was pressed
    EXPECT_EQ(mouse_presses(tui, 0, x, y), 2);
    EXPECT_EQ(x, 72);  // the last press, in virtual pixels
    EXPECT_EQ(y, 32);
    EXPECT_EQ(mouse_presses(tui, 0, x, y), 0);
    EXPECT_EQ(mouse_releases(tui, 0, x, y), 2);
    EXPECT_EQ(mouse_buttons_down(tui), 2);  // the right button is held
    mouse_flush(tui);
    EXPECT_EQ(mouse_presses(tui, 1, x, y), 0);
    EXPECT_TRUE(mouse_in_cells(79, 7, 0, 9, 0, 0));
    EXPECT_FALSE(mouse_in_cells(80, 7, 0, 9, 0, 0));
}

// A terminal larger than 80 x 25 shows the screen at its top left: a press
// beyond it is on nothing (clamped, it would hit the scroll bar or the status
// corner), while a release there still lets go of the button.
TEST_F(KeyboardMouseTest, PressesOutsideTheScreenAreIgnored) {
    struct Case {
        const char* name;
        int column, row;
    };
    const Case outside[] = {{"right of the screen", 100, 5}, {"below it", 60, 30}, {"both", 90, 40}};
    for (const Case& c : outside) {
        console.push_press(0, c.column, c.row);
        int x = -5, y = -5;
        EXPECT_EQ(mouse_presses(tui, 0, x, y), 0) << c.name;
        EXPECT_EQ(mouse_buttons_down(tui), 0) << c.name;
        console.push_release(0, c.column, c.row);
        pump_input(tui);
    }
    console.push_press(0, 79, 24);  // the last cell is still on the screen
    int x = 0, y = 0;
    EXPECT_EQ(mouse_presses(tui, 0, x, y), 1);
    EXPECT_EQ(x, 79 * 8);
    EXPECT_EQ(y, 24 * 8);
    console.push_release(0, 85, 24);
    EXPECT_EQ(mouse_buttons_down(tui), 0);
}

// The terminal draws its own pointer: wherever it moves or is clicked, the
// cells shown are the cells drawn.
TEST_F(KeyboardMouseTest, NoCellIsCoveredByAPointer) {
    console.screen().at(10, 5) = Cell{'x', 0x1F};
    console.screen().at(0, 0) = Cell{'D', 0x1F};
    mouse_show(tui);
    console.flush();
    EXPECT_EQ(console.shown().at(0, 0), (Cell{'D', 0x1F}));  // the pointer starts at the top left
    console.push_move(10, 5);
    console.push_click(0, 10, 5);
    pump_input(tui);
    mouse_show(tui);
    console.flush();
    EXPECT_EQ(console.shown().at(10, 5), (Cell{'x', 0x1F}));
    mouse_hide(tui);
    console.flush();
    EXPECT_EQ(console.shown().at(10, 5), (Cell{'x', 0x1F}));
}

TEST_F(KeyboardMouseTest, WithoutAMouseEverythingIsQuiet) {
    mouse_disable(tui);
    console.push_click(0, 3, 3);
    int x = 1, y = 1;
    EXPECT_EQ(mouse_presses(tui, 0, x, y), 0);
    EXPECT_EQ(mouse_buttons_down(tui), 0);
    mouse_show(tui);
    EXPECT_FALSE(tui.mouse.pointer_shown);
    EXPECT_FALSE(double_click(tui, 0, 0, 0));

    HeadlessConsole no_mouse;
    no_mouse.mouse_buttons = 0;
    Tui other(no_mouse, config);
    EXPECT_EQ(mouse_reset(other), -1);
}

// With the script run out, a wait whose idle hook keeps the clock going
// gets Esc in the end, as a wait without a limit does, so a test that gives
// too few keys fails instead of hanging.
TEST_F(KeyboardMouseTest, HeadlessWaitWithAClockEndsWhenTheScriptRunsOut) {
    int ticks = 0;
    tui.idle = [&ticks] { ++ticks; };
    EXPECT_EXIT(
        {
            alarm(20);  // the fault: waiting for ever
            std::_Exit(read_key(tui) == KEY_ESC ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    console.push_delay(5000);
    console.push_key('x');
    EXPECT_EQ(read_key(tui), 'X');  // time passing before a key is not running out
    EXPECT_GE(ticks, 5);
}

TEST_F(KeyboardMouseTest, DoubleClick) {
    struct Case {
        uint32_t delay;  // between the presses
        int column;      // of the second press
        bool want;
    };
    const Case cases[] = {{100, 5, true}, {240, 5, true}, {300, 5, false}, {100, 6, false}};
    for (const Case& c : cases) {
        console.push_click(0, 5, 5);
        int x = 0, y = 0;
        ASSERT_EQ(mouse_presses(tui, 0, x, y), 1);
        console.push_delay(c.delay);
        console.push_click(0, c.column, 5);
        EXPECT_EQ(double_click(tui, 0, x, y), c.want) << c.delay << " " << c.column;
        while (!console.script_done()) wait_for_input(tui);
        mouse_flush(tui);
    }
}

TEST_F(KeyboardMouseTest, IdleHookRunsWhileWaiting) {
    int calls = 0;
    tui.idle = [&] { ++calls; };
    tui.idle_interval_ms = 1000;
    console.push_delay(3500);
    console.push_key('x');
    EXPECT_EQ(read_key(tui), 'X');
    EXPECT_EQ(calls, 4);  // at 0, 1000, 2000 and 3000 ms
}

// ---- the terminal's key decoding ----------------------------------------------------

std::vector<ConsoleEvent> decode(const std::string& bytes, bool flush = true) {
    KeyDecoder d;
    d.feed(bytes.data(), bytes.size());
    std::vector<ConsoleEvent> out;
    ConsoleEvent e;
    while (d.next(e, flush)) out.push_back(e);
    return out;
}

std::vector<KeyCode> keys(const std::string& bytes) {
    std::vector<KeyCode> out;
    for (const ConsoleEvent& e : decode(bytes))
        if (e.kind == EventKind::key) out.push_back(e.key);
    return out;
}

TEST(KeyDecoder, Keys) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<KeyCode> want;
    };
    const Case cases[] = {
        {"plain text", "aZ1", {'a', 'Z', '1'}},
        {"Enter, Ctrl+J, Tab", "\r\n\t", {13, 10, 9}},
        {"Backspace as 127 or 8", std::string("\x7f\x08"), {8, 8}},
        {"Ctrl+C, Ctrl+Q, Ctrl+S, Ctrl+Z are keys", "\x03\x11\x13\x1a", {3, 17, 19, 26}},
        {"arrows CSI and SS3", "\x1b[A\x1b[B\x1bOC\x1bOD", {0x4800, 0x5000, 0x4D00, 0x4B00}},
        {"arrows with modifiers", "\x1b[1;5A", {0x4800}},
        {"Home End in their forms", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH\x1b[7~\x1b[8~",
         {0x4700, 0x4F00, 0x4700, 0x4F00, 0x4700, 0x4700, 0x4F00}},
        {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
        {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
        {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
        {"Linux console F1", "\x1b[[A", {0x3B00}},
        {"Shift+Tab", "\x1b[Z", {0x0F00}},
        {"Alt+letters by scan code", "\x1bq\x1bQ\x1bh\x1bx", {0x1000, 0x1000, 0x2300, 0x2D00}},
        // Alt+O with Shift or Caps Lock is the SS3 prefix with nothing after it.
        {"Alt+O in capitals", "\x1bO", {0x1800}},
        {"Alt+digits", "\x1b" "1\x1b" "9\x1b" "0", {0x7800, 0x8000, 0x8100}},
        {"lone Esc", "\x1b", {27}},
        {"Esc Esc", "\x1b\x1b", {27, 27}},
        {"unknown sequence is dropped", "\x1b[99~x", {'x'}},
        {"UTF-8 to code page 437", "\xc3\xa9\xe2\x96\x92", {0x82, 0xB1}},
        {"characters CP437 lacks are dropped", "\xe2\x82\xac" "a", {'a'}},
    };
    for (const Case& c : cases) EXPECT_EQ(keys(c.bytes), c.want) << c.name;
}

TEST(KeyDecoder, IncompleteSequencesWait) {
    KeyDecoder d;
    ConsoleEvent e;
    d.feed("\x1b[", 2);
    EXPECT_FALSE(d.next(e, false));  // might be the start of an arrow
    d.feed("A", 1);
    ASSERT_TRUE(d.next(e, false));
    EXPECT_EQ(e.key, 0x4800);

    d.feed("\x1b", 1);
    EXPECT_FALSE(d.next(e, false));
    ASSERT_TRUE(d.next(e, true));  // the delay passed: it is Esc
    EXPECT_EQ(e.key, 27);
    EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, CtrlBackslashIsCtrlBreak) {
    KeyDecoder d;
    d.feed("\x1cq", 2);
    ConsoleEvent e;
    ASSERT_TRUE(d.next(e, true));
    EXPECT_EQ(e.key, 'q');
    EXPECT_TRUE(d.take_break());
    EXPECT_FALSE(d.take_break());
}

TEST(KeyDecoder, SgrMouse) {
    auto events = decode("\x1b[<0;11;6M\x1b[<0;11;6m\x1b[<2;1;1M\x1b[<1;3;4M\x1b[<32;12;6M\x1b[<64;5;5M\x1b[<65;5;5M");
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, EventKind::mouse_press);
    EXPECT_EQ(events[0].button, 0);
    EXPECT_EQ(events[0].column, 10);
    EXPECT_EQ(events[0].row, 5);
    EXPECT_EQ(events[1].kind, EventKind::mouse_release);
    EXPECT_EQ(events[2].button, 1);  // the terminal's 2 is the right button
    EXPECT_EQ(events[3].button, 2);  // and its 1 the middle one
    EXPECT_EQ(events[4].kind, EventKind::mouse_move);
    EXPECT_EQ(events[4].column, 11);
    EXPECT_EQ(events[5].key, KEY_UP);  // the wheel scrolls like the arrows
    EXPECT_EQ(events[6].key, KEY_DOWN);
}

// The same clicks in each report form a terminal may send: none of their
// bytes become keys (the legacy form once arrived as Space, "=", "+"...).
TEST(KeyDecoder, MouseReportsOfEveryForm) {
    auto legacy = [](int code, int column, int row) {
        return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column) +
               static_cast<char>(32 + row);
    };
    struct Case {
        const char* name;
        std::string bytes;  // left press at (11, 6), release, right press at (1, 1), release, move, wheel down
    };
    const Case cases[] = {
        {"SGR 1006", "\x1b[<0;11;6M\x1b[<0;11;6m\x1b[<2;1;1M\x1b[<2;1;1m\x1b[<32;12;6M\x1b[<65;5;5M"},
        {"legacy", legacy(0, 11, 6) + legacy(3, 11, 6) + legacy(2, 1, 1) + legacy(3, 1, 1) + legacy(32, 12, 6) +
                       legacy(65, 5, 5)},
        {"urxvt 1015", "\x1b[32;11;6M\x1b[35;11;6M\x1b[34;1;1M\x1b[35;1;1M\x1b[64;12;6M\x1b[97;5;5M"},
    };
    for (const Case& c : cases) {
        auto events = decode(c.bytes);
        ASSERT_EQ(events.size(), 6u) << c.name;
        EXPECT_EQ(events[0].kind, EventKind::mouse_press) << c.name;
        EXPECT_EQ(events[0].button, 0) << c.name;
        EXPECT_EQ(events[0].column, 10) << c.name;
        EXPECT_EQ(events[0].row, 5) << c.name;
        EXPECT_EQ(events[1].kind, EventKind::mouse_release) << c.name;
        EXPECT_EQ(events[1].button, 0) << c.name;
        EXPECT_EQ(events[2].kind, EventKind::mouse_press) << c.name;
        EXPECT_EQ(events[2].button, 1) << c.name;  // right
        EXPECT_EQ(events[3].kind, EventKind::mouse_release) << c.name;
        EXPECT_EQ(events[3].button, 1) << c.name;  // the release of the button held
        EXPECT_EQ(events[4].kind, EventKind::mouse_move) << c.name;
        EXPECT_EQ(events[4].column, 11) << c.name;
        EXPECT_EQ(events[5].kind, EventKind::key) << c.name;
        EXPECT_EQ(events[5].key, KEY_DOWN) << c.name;
    }
    // Split across reads, a report waits for its last byte; one cut short by
    // the Esc delay is dropped whole, never taken as keys.
    KeyDecoder d;
    ConsoleEvent e;
    std::string report = legacy(0, 11, 6);
    d.feed(report.data(), 4);
    EXPECT_FALSE(d.next(e, false));
    d.feed(report.data() + 4, 2);
    ASSERT_TRUE(d.next(e, false));
    EXPECT_EQ(e.kind, EventKind::mouse_press);
    d.feed(report.data(), 5);
    EXPECT_FALSE(d.next(e, true));
    EXPECT_FALSE(d.pending());
}

// A terminal that goes away (its pty master closed) ends a wait as a
// hang-up does, instead of polling the dead terminal for ever.
TEST(TerminalConsoleDeathTest, AHungUpTerminalEndsTheWaitAsAHangUp) {
    EXPECT_EXIT(
        {
            int master = posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::_Exit(9);
            int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
            TerminalOptions options;
            options.output = fdopen(dup(slave), "w");
            options.input_fd = slave;
            options.term = "xterm";
            options.install_signal_handlers = false;
            std::unique_ptr<Console> console = make_terminal_console(options);
            if (!console) std::_Exit(9);
            close(master);
            alarm(5);  // the fault: a wait that never ends
            console->wait_event(-1);
            std::_Exit(7);
        },
        ::testing::KilledBySignal(SIGHUP), "");
}

}  // namespace
}  // namespace drav
