#include "platform/fake/headless_console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace drav {

void HeadlessConsole::flush() {
    ++flushes;
    if (shown_.rows != screen_.rows) {  // a resize: the terminal is sent every cell
        shown_ = CellScreen{};
        shown_.set_rows(screen_.rows);
    }
    for (int r = 0; r < screen_.rows; ++r)
        for (int c = 0; c < SCREEN_COLUMNS; ++c)
            if (!(screen_.at(c, r) == shown_.at(c, r))) ++cells_sent;
    shown_ = screen_;
    if (on_flush) on_flush();
}

void HeadlessConsole::push(const ConsoleEvent& e) {
    last_at_ = std::max(last_at_, now_) + pending_delay_;
    pending_delay_ = 0;
    script_.push_back({e, last_at_});
}

void HeadlessConsole::push_key(uint16_t key) {
    ConsoleEvent e;
    e.kind = EventKind::key;
    e.key = key;
    push(e);
}

void HeadlessConsole::push_text(std::string_view text) {
    for (unsigned char c : text) push_key(c);
}

void HeadlessConsole::push_press(int button, int column, int row) {
    push({EventKind::mouse_press, 0, button, column, row});
}

void HeadlessConsole::push_release(int button, int column, int row) {
    push({EventKind::mouse_release, 0, button, column, row});
}

void HeadlessConsole::push_click(int button, int column, int row) {
    push_press(button, column, row);
    push_release(button, column, row);
}

void HeadlessConsole::push_move(int column, int row) {
    push({EventKind::mouse_move, 0, 0, column, row});
}

void HeadlessConsole::resize_rows(int rows) {
    screen_.set_rows(rows);
    ConsoleEvent e;
    e.kind = EventKind::resize;
    push(e);
}

void HeadlessConsole::push_resize(int rows) {
    ConsoleEvent e;
    e.kind = EventKind::resize;
    push(e);
    script_.back().rows = rows;
}

bool HeadlessConsole::next_event(ConsoleEvent& event) {
    if (script_.empty() || script_.front().at > now_) return false;
    if (script_.front().rows > 0) screen_.set_rows(script_.front().rows);
    event = script_.front().event;
    script_.pop_front();
    idle_waits_ = 0;
    return true;
}

bool HeadlessConsole::wait_event(int timeout_ms) {
    if (!script_.empty()) {
        uint32_t at = script_.front().at;
        if (at <= now_) return true;
        if (timeout_ms < 0 || at - now_ <= static_cast<uint32_t>(timeout_ms)) {
            now_ = at;
            return true;
        }
        now_ += static_cast<uint32_t>(timeout_ms);
        return false;
    }
    if (timeout_ms >= 0) {
        now_ += static_cast<uint32_t>(timeout_ms);
        // Waits that time out one after another with nothing left to
        // deliver (the clock's waits, say) are a wait for input that never
        // comes, as below, once far more of them have passed than any test
        // lets time run on.
        if (++idle_waits_ <= IDLE_WAITS_BEFORE_ESC) return false;
        idle_waits_ = 0;
    }
    // A wait with no limit and nothing left to deliver: the code under test
    // wants more input than the test gave. Answer with Esc so that it
    // unwinds, and give up loudly if it never does.
    if (++exhausted_waits_ > 1000) {
        std::fprintf(stderr, "headless console: the script ran out and the program keeps waiting\n");
        std::abort();
    }
    push_key(27);
    return true;
}

bool HeadlessConsole::show_user_screen(bool user_screen) {
    user_screen_shown = user_screen;
    return true;
}

bool HeadlessConsole::take_break() {
    bool b = break_flag_;
    break_flag_ = false;
    return b;
}

std::string HeadlessConsole::row_text(int row) const { return text_at(row, 0, SCREEN_COLUMNS - 1); }

std::string HeadlessConsole::text_at(int row, int first, int last) const {
    std::string s;
    for (int c = first; c <= last; ++c) s += static_cast<char>(screen_.at(c, row).ch);
    return s;
}

}  // namespace drav
