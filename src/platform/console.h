// The text screen, keyboard and mouse behind one interface.
//
// The text layer (tui/) writes a buffer of cells (a code page 437 character
// and an attribute byte), 80 columns wide and as tall as the terminal (at
// least 24 rows), and asks the console to show it; the console sends only
// the cells that changed since the last flush. Input arrives as events: keys
// already decoded into KeyCodes, mouse presses, releases and moves with the
// 0-based cell under the pointer, and a resize when the row count changed.
//
// Two implementations exist: platform/posix/terminal_console (a real
// terminal through ncursesw) and platform/fake/headless_console (for tests:
// readable cells, scripted input, virtual time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace drav {

// KeyCodes: a character gives its code, an extended key its IBM PC scan code
// times 256.
using KeyCode = uint16_t;

enum : KeyCode {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESC = 27,
    KEY_SPACE = 32,
    KEY_SHIFT_TAB = 0x0F00,
    KEY_HOME = 0x4700,
    KEY_UP = 0x4800,
    KEY_PGUP = 0x4900,
    KEY_LEFT = 0x4B00,
    KEY_RIGHT = 0x4D00,
    KEY_END = 0x4F00,
    KEY_DOWN = 0x5000,
    KEY_PGDN = 0x5100,
    KEY_INS = 0x5200,
    KEY_DEL = 0x5300,
    KEY_F1 = 0x3B00,  // F1..F10: 0x3B00..0x4400
    KEY_F10 = 0x4400,
    KEY_ALT_H = 0x2300,
};

constexpr KeyCode ctrl_key(char letter) { return static_cast<KeyCode>(letter & 0x1F); }
constexpr KeyCode function_key(int n) { return static_cast<KeyCode>((0x3A + n) << 8); }  // 1..10
// Alt+digit: Alt+1..Alt+9 are scan codes 0x78..0x80, Alt+0 is 0x81.
constexpr KeyCode alt_digit(int digit) { return static_cast<KeyCode>((digit == 0 ? 0x81 : 0x77 + digit) << 8); }

// Alt+letter (either case) by the IBM PC scan code of the letter key; 0 for
// a non-letter.
constexpr KeyCode alt_letter(char letter) {
    constexpr uint8_t scan[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
    };
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return 0;
    return static_cast<KeyCode>(scan[letter - 'A'] << 8);
}

constexpr int SCREEN_COLUMNS = 80;
// The rows of the classic screen: boxes, menus and windows keep their
// positions on it whatever the terminal's height.
constexpr int SCREEN_ROWS = 25;
// The lowest terminal DRAV runs on (80 x 24 is the common default) and the
// most rows it uses of a taller one.
constexpr int MIN_SCREEN_ROWS = 24;
constexpr int MAX_SCREEN_ROWS = 200;

// BIOS cursor shapes: start scan line in the high byte, end in the low byte.
constexpr uint16_t CURSOR_HIDDEN = 0x2000;
constexpr uint16_t CURSOR_BLOCK = 0x000E;
constexpr uint16_t CURSOR_UNDERLINE = 0x0607;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// Everything the console shows: the cells and the text cursor. The terminal
// draws its own mouse pointer, so no cell is ever covered by one.
struct CellScreen {
    CellScreen() : cells(SCREEN_COLUMNS * SCREEN_ROWS) {}

    int rows = SCREEN_ROWS;
    std::vector<Cell> cells;
    int cursor_column = 0;  // 0-based
    int cursor_row = 0;
    uint16_t cursor_shape = CURSOR_HIDDEN;
    bool bright_backgrounds = true;  // attribute bit 7: bright background, else blink

    Cell& at(int column, int row) { return cells[static_cast<size_t>(row * SCREEN_COLUMNS + column)]; }
    const Cell& at(int column, int row) const { return cells[static_cast<size_t>(row * SCREEN_COLUMNS + column)]; }
    // A new height: the rows kept keep their cells, new rows are blank.
    // The buffer never holds fewer than the classic 25 rows, so a box at its
    // 80 x 25 position always has cells to draw in, shown or not.
    void set_rows(int n) {
        rows = n;
        cells.resize(static_cast<size_t>(SCREEN_COLUMNS * (n < SCREEN_ROWS ? SCREEN_ROWS : n)));
    }
};

// resize: the screen's row count changed (screen().rows holds the new one);
// everything must be drawn again.
enum class EventKind : uint8_t { none, key, mouse_press, mouse_release, mouse_move, resize };

struct ConsoleEvent {
    EventKind kind = EventKind::none;
    KeyCode key = 0;   // for key events (letters as typed, not upper-cased)
    int button = 0;    // 0 left, 1 right, 2 middle
    int column = 0;    // 0-based cell of the pointer, for mouse events
    int row = 0;
};

class Console {
public:
    virtual ~Console() = default;

    // The screen the text layer draws on.
    virtual CellScreen& screen() = 0;
    // Shows what changed in screen() since the last flush.
    virtual void flush() = 0;
    // Forgets what the terminal shows and sends every cell again.
    virtual void repaint() = 0;

    // Takes the next input event without waiting; false when there is none.
    virtual bool next_event(ConsoleEvent& event) = 0;
    // Blocks until an event is waiting or timeout_ms passes (-1: no limit).
    // Returns true when an event is waiting.
    virtual bool wait_event(int timeout_ms) = 0;
    // A monotonic millisecond clock.
    virtual uint32_t ticks_ms() = 0;

    // Starts mouse reporting; returns the number of buttons, or 0 when the
    // terminal has no mouse.
    virtual int mouse_start() = 0;
    virtual void mouse_stop() = 0;

    // The user's screen (the terminal's normal screen) in or out. Returns
    // false when nothing could be swapped.
    virtual bool show_user_screen(bool user_screen) = 0;
    // The user's own cursor shape, for restore_cursor_shape.
    virtual uint16_t user_cursor_shape() = 0;

    // Ctrl+Break: set by SIGINT from outside or by Ctrl+\ typed; reading
    // clears it.
    virtual bool take_break() = 0;
};

}  // namespace drav
