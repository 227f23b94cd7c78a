// The console on a real terminal, through ncursesw.
//
// The screen is drawn on the terminal's alternate screen, cell by cell: code
// page 437 characters become their Unicode forms and attribute bytes become
// colour pairs (CGA colour order to ANSI order, bright backgrounds through
// the 16-colour palette where the terminal has one). Input is read raw from
// the terminal and decoded by tables into KeyCodes; the mouse is read
// through SGR mouse reporting. The terminal is put back on exit, on SIGTERM
// and SIGHUP, and on a crash.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/console.h"

namespace drav {

struct TerminalOptions {
    std::FILE* output = nullptr;  // default: stdout
    int input_fd = 0;             // default: standard input
    const char* term = nullptr;   // default: $TERM
    bool install_signal_handlers = true;
};

// Decodes terminal input bytes into console events. Kept apart from the
// terminal so it can be tested on its own.
class KeyDecoder {
public:
    // Adds bytes read from the terminal.
    void feed(const char* bytes, size_t n);
    // Takes the next complete event; false when the bytes so far form none.
    // With `flush` set, a lone Esc or an unfinished sequence is given up on
    // and decoded as the keys it is made of.
    bool next(ConsoleEvent& event, bool flush);
    bool pending() const { return !buffer_.empty(); }
    // Ctrl+\ was typed (it is Ctrl+Break, not a key); reading clears it.
    bool take_break();
    bool break_waiting() const { return break_; }

private:
    std::string buffer_;
    bool break_ = false;
    int held_button_ = 0;  // for the reports whose release does not say which button
};

// How a cell attribute is drawn on a terminal without colours, or when
// NO_COLOR asks for none: as on a monochrome adapter, a background lighter
// than the foreground (the select bar, black on grey) is reverse video and
// every other background is the terminal's own, so a selection bar stands
// out on the panel and inside a box alike; a bright foreground is bold.
struct MonoLook {
    bool reverse = false;
    bool bold = false;
    bool blink = false;
};
MonoLook mono_look(uint8_t attr, bool bright_backgrounds);

// Why DRAV cannot run on this terminal, or "" when it can: standard input
// and output must be a terminal, and the terminal type must move the cursor
// and clear the screen (TERM=dumb cannot). Nothing is written to the terminal.
std::string terminal_unusable(const TerminalOptions& options = {});

std::unique_ptr<Console> make_terminal_console(const TerminalOptions& options = {});

}  // namespace drav
