// A console without a terminal, for tests: the cells can be read back, input
// is a script of keys and mouse events, and time is virtual (it moves only
// when the program waits, or when the script says that time passes).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace drav {

class HeadlessConsole : public Console {
public:
    explicit HeadlessConsole(int rows = SCREEN_ROWS) {
        screen_.set_rows(rows);
        shown_.set_rows(rows);
    }
    CellScreen& screen() override { return screen_; }
    void flush() override;
    void repaint() override { flush(); }
    bool next_event(ConsoleEvent& event) override;
    bool wait_event(int timeout_ms) override;
    uint32_t ticks_ms() override { return now_; }
    int mouse_start() override { return mouse_buttons; }
    void mouse_stop() override {}
    bool show_user_screen(bool user_screen) override;
    uint16_t user_cursor_shape() override { return CURSOR_UNDERLINE; }
    bool take_break() override;

    // ---- the script ------------------------------------------------------------
    // Time that passes before the next scripted event arrives.
    void push_delay(uint32_t ms) { pending_delay_ += ms; }
    void push_key(uint16_t key);
    // One key per character, as typed.
    void push_text(std::string_view text);
    // Mouse events at a 0-based cell.
    void push_press(int button, int column, int row);
    void push_release(int button, int column, int row);
    void push_click(int button, int column, int row);  // press and release
    void push_move(int column, int row);
    void push_break() { break_flag_ = true; }
    // The terminal changes its height: the screen gets the rows now and a
    // resize event is queued.
    void resize_rows(int rows);
    // The same in its place in the script: the screen gets the rows when the
    // event arrives.
    void push_resize(int rows);
    bool script_done() const { return script_.empty(); }

    // ---- reading back --------------------------------------------------------------
    // The characters of one 0-based row as CP437 bytes, as the screen buffer holds them.
    std::string row_text(int row) const;
    // The same for columns [first, last] (0-based, inclusive).
    std::string text_at(int row, int first, int last) const;
    uint8_t attr_at(int column, int row) const { return screen_.at(column, row).attr; }
    const CellScreen& cells() const { return screen_; }
    // What the last flush showed.
    const CellScreen& shown() const { return shown_; }

    // Called after every flush, so a test can see what a long operation
    // showed on its way (progress that is gone by the time input is waited for).
    std::function<void()> on_flush;

    int mouse_buttons = 3;   // 0: a terminal without a mouse
    bool user_screen_shown = false;
    int flushes = 0;
    int cells_sent = 0;  // cells that differed at flushes: what a terminal would be sent

private:
    struct Scripted {
        ConsoleEvent event;
        uint32_t at = 0;  // virtual time the event arrives
        int rows = 0;     // a scripted resize: the new height
    };
    void push(const ConsoleEvent& e);

    CellScreen screen_;
    CellScreen shown_;
    std::deque<Scripted> script_;
    uint32_t now_ = 0;
    uint32_t last_at_ = 0;
    uint32_t pending_delay_ = 0;
    bool break_flag_ = false;
    int exhausted_waits_ = 0;
    int idle_waits_ = 0;  // timed waits in a row with the script run out
    static constexpr int IDLE_WAITS_BEFORE_ESC = 10000;
};

}  // namespace drav
