// The state of the text user interface, in one struct that the shell owns
// and passes by reference: the console, the text layer, the mouse, and the
// few flags the boxes and menus share.
//
// Use: make a console (make_terminal_console, or a HeadlessConsole in tests),
// a Tui over it and the configuration, set help_path (default_help_path),
// idle (the clock) and the out-of-memory hooks, then mouse_reset when the
// mouse option is on. Drawing goes into the console's cell buffer; the
// terminal is brought up to date whenever input is waited for
// (wait_for_input), and by console.flush() where a long operation shows
// progress without waiting.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "config/config_block.h"
#include "platform/console.h"
#include "tui/text_state.h"

namespace drav {

class Platform;
struct ScreenWindow;

// Presses (or releases) of each button since they were last asked for, and
// where the last of each was (virtual pixels).
struct ButtonEvents {
    int count[3] = {0, 0, 0};
    int x[3] = {0, 0, 0}, y[3] = {0, 0, 0};
    void add(int button, int at_x, int at_y) {
        ++count[button];
        x[button] = at_x;
        y[button] = at_y;
    }
};

// What the mouse driver keeps: the presses and releases of each button, the
// buttons held, the last positions (virtual pixels, 8 per cell).
struct MouseState {
    int buttons = 0;  // 0: no mouse; every mouse operation then does nothing
    bool pointer_shown = false;
    int x = 0, y = 0;
    int held = 0;  // bit 0 left, bit 1 right, bit 2 middle
    ButtonEvents presses, releases;
    int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
};

// The scroll-arrow repeat timers (milliseconds of the console clock; 0 = not running).
struct ArrowTimers {
    uint32_t up = 0;
    uint32_t down = 0;
};

struct Tui {
    Tui(Console& console, ConfigBlock& config)
        : console(console), config(config), remembered_cursor_shape(console.user_cursor_shape()) {}

    Console& console;
    ConfigBlock& config;
    Platform* platform = nullptr;  // drives for select_drive

    TextState text;
    uint16_t remembered_cursor_shape = CURSOR_UNDERLINE;
    MouseState mouse;
    ArrowTimers arrows;
    std::deque<uint16_t> keys;  // keys taken from the console, not yet read
    bool insert_lock = false;   // the keyboard's Insert toggle
    bool abort_requested = false;  // Ctrl+Break seen

    bool block_cursor = false;  // the field editor's block-cursor flag
    bool menu_background_stale = false;
    bool screen_resized = false;  // the terminal's rows changed; the shell re-lays its screen
    int drive_menu_row = 4;     // moves to row 1 for good when many drives are offered

    std::string help_path;  // the help file (host path)

    // The windows open now, in the order they were opened (open_window,
    // close_window keep it), so a resize can lay the screen out beneath them.
    std::vector<ScreenWindow*> open_windows;
    // Draws the shell's own screen (the panel and its lines) afresh at the
    // current height, beneath every window. Optional.
    std::function<void()> relayout;

    // Called over and over while a box, menu or prompt waits for input (the
    // shell's clock). Optional.
    std::function<void()> idle;
    // How often idle wants to run while waiting, in milliseconds.
    int idle_interval_ms = 1000;
    // The out-of-memory report, and the end of the program where a box cannot
    // go on without its window. Optional; without them nothing is reported
    // and the program ends with std::exit.
    std::function<void()> report_out_of_memory;
    std::function<void(int status)> end_program;
};

// The colour slot's attribute, as the configuration holds it now.
inline uint8_t colour(const Tui& t, ColourSlot slot) { return t.config.colours[slot]; }

}  // namespace drav
