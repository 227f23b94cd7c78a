// The text screen, keyboard and mouse behind one interface.
//
// The text layer (tui/) writes an 80 x 25 buffer of cells (a code page 437
// character and an attribute byte) and asks the console to show it; the
// console sends only the cells that changed since the last flush. Input
// arrives as events: keys already decoded into KeyCodes, mouse presses,
// releases and moves with the 0-based cell under the pointer.
//
// Two implementations exist: platform/posix/terminal_console (a real
// terminal through ncursesw) and platform/fake/headless_console (for tests:
// readable cells, scripted input, virtual time).
#pragma once

#include <array>
#include <cstdint>

namespace drav {

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;

// BIOS cursor shapes: start scan line in the high byte, end in the low byte.
constexpr uint16_t CURSOR_HIDDEN = 0x2000;
constexpr uint16_t CURSOR_BLOCK = 0x000E;
constexpr uint16_t CURSOR_UNDERLINE = 0x0607;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// Everything the console shows: the cells, the text cursor and the mouse
// pointer. The pointer is drawn over the cell under it at flush time as
// (cell AND screen_mask) XOR pointer_mask, the way the mouse driver's
// software text pointer works, so it never lands in the cell buffer.
struct CellScreen {
    std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS> cells{};
    int cursor_column = 0;  // 0-based
    int cursor_row = 0;
    uint16_t cursor_shape = CURSOR_HIDDEN;
    bool pointer_shown = false;
    int pointer_column = 0;  // 0-based
    int pointer_row = 0;
    uint16_t pointer_screen_mask = 0xFFFF;
    uint16_t pointer_mask = 0x7700;
    bool bright_backgrounds = true;  // attribute bit 7: bright background, else blink

    Cell& at(int column, int row) { return cells[row * SCREEN_COLUMNS + column]; }
    const Cell& at(int column, int row) const { return cells[row * SCREEN_COLUMNS + column]; }
};

// The cell as it appears with the pointer drawn over it.
inline Cell visible_cell(const CellScreen& s, int column, int row) {
    Cell c = s.at(column, row);
    if (s.pointer_shown && column == s.pointer_column && row == s.pointer_row) {
        uint16_t word = static_cast<uint16_t>(c.attr << 8 | c.ch);
        word = static_cast<uint16_t>((word & s.pointer_screen_mask) ^ s.pointer_mask);
        c.ch = static_cast<uint8_t>(word & 0xFF);
        c.attr = static_cast<uint8_t>(word >> 8);
    }
    return c;
}

enum class EventKind : uint8_t { none, key, mouse_press, mouse_release, mouse_move };

struct ConsoleEvent {
    EventKind kind = EventKind::none;
    uint16_t key = 0;  // KeyCode, for key events (letters as typed, not upper-cased)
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
