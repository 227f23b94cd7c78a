#include "platform/posix/terminal_console.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include "platform/cp437.h"

namespace drav {

namespace {

// ---- what the signal handlers need ---------------------------------------------
// A signal handler cannot reach the console object, so the little it needs
// to put the terminal back lives here, set while a console is active.
struct SignalState {
    volatile sig_atomic_t active = 0;
    volatile sig_atomic_t broken = 0;   // SIGINT: Ctrl+Break
    volatile sig_atomic_t resized = 0;  // SIGWINCH
    int out_fd = 1;
    int in_fd = 0;
    int wake_read = -1, wake_write = -1;
    bool have_user_modes = false;
    termios user_modes{};
};
SignalState signal_state;

// Mouse reporting: button presses, releases and drags, in the SGR form
// where the terminal has it (1006), else urxvt's decimal form (1015), else
// the legacy bytes; the decoder reads all three.
constexpr char mouse_on_sequence[] = "\033[?1000h\033[?1002h\033[?1015h\033[?1006h";
constexpr char mouse_off_sequence[] = "\033[?1006l\033[?1015l\033[?1002l\033[?1000l";
// xterm's meta-sends-escape: Alt as an Esc prefix rather than the eighth
// bit. The terminal's own setting is saved first and put back at exit.
constexpr char meta_escape_on_sequence[] = "\033[?1036s\033[?1036h";
constexpr char meta_escape_restore_sequence[] = "\033[?1036r";
constexpr char enter_alternate_sequence[] = "\033[?1049h";
constexpr char leave_alternate_sequence[] = "\033[?1049l";
// Mouse off, meta mode back, colours off, cursor on, normal screen: written
// directly, since nothing else may be called from a signal handler.
constexpr char reset_sequence[] =
    "\033[?1006l\033[?1015l\033[?1002l\033[?1000l\033[?1036r\033[0m\033[?25h\033[?1049l\r\n";

void emergency_restore() {
    if (!signal_state.active) return;
    signal_state.active = 0;
    ssize_t ignored = ::write(signal_state.out_fd, reset_sequence, sizeof reset_sequence - 1);
    (void)ignored;
    if (signal_state.have_user_modes) ::tcsetattr(signal_state.in_fd, TCSANOW, &signal_state.user_modes);
}

void wake() {
    if (signal_state.wake_write >= 0) {
        char c = 0;
        ssize_t ignored = ::write(signal_state.wake_write, &c, 1);
        (void)ignored;
    }
}

extern "C" void on_fatal_signal(int sig) {
    emergency_restore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

extern "C" void on_break_signal(int) {
    signal_state.broken = 1;
    wake();
}

extern "C" void on_resize_signal(int) {
    signal_state.resized = 1;
    wake();
}

extern "C" void restore_at_exit() { emergency_restore(); }

// Every signal whose default action ends the process (SIGINT is Ctrl+Break;
// SIGPIPE and SIGXFSZ are ignored: a write to a closed pipe fails with EPIPE
// instead, a write past the file size limit with EFBIG, which a copy reports
// as a full disk).
// The real-time signals end it too; they are added in for_each_fatal_signal.
constexpr int fatal_signals[] = {
    SIGTERM, SIGHUP,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

template <typename F>
void for_each_fatal_signal(F f) {
    for (int sig : fatal_signals) f(sig);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
#endif
}

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(sig, &sa, nullptr);
}

// ---- colours -----------------------------------------------------------------------
// CGA colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
constexpr short cga_to_ansi[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                  COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// What DRAV asks of a terminal type.
struct TermInfo {
    bool known = false;
    bool moves_cursor = false;  // cursor addressing and clear screen
    bool alternate_screen = false;
};

TermInfo terminfo_of(const char* term, int fd) {
    TermInfo info;
    if (term == nullptr) term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return info;
    int error = 0;
    if (setupterm(const_cast<char*>(term), fd, &error) != OK) return info;
    auto has = [](const char* cap) {
        const char* s = tigetstr(const_cast<char*>(cap));
        return s != nullptr && s != reinterpret_cast<char*>(-1);
    };
    info.known = true;
    info.moves_cursor = has("cup") && has("clear");
    info.alternate_screen = has("smcup");
    del_curterm(cur_term);
    cur_term = nullptr;
    return info;
}

uint32_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

class TerminalConsole : public Console {
public:
    explicit TerminalConsole(const TerminalOptions& o) : options_(o) {}
    ~TerminalConsole() override;
    bool start();

    CellScreen& screen() override { return screen_; }
    void flush() override;
    void repaint() override;
    bool next_event(ConsoleEvent& event) override;
    bool wait_event(int timeout_ms) override;
    uint32_t ticks_ms() override { return monotonic_ms(); }
    int mouse_start() override;
    void mouse_stop() override;
    bool show_user_screen(bool user_screen) override;
    uint16_t user_cursor_shape() override { return CURSOR_UNDERLINE; }
    bool take_break() override;

private:
    void read_input();
    void decode(bool flush);
    void check_size();
    void handle_signals();
    void draw_cell(int column, int row, Cell c);
    void write_raw(const char* s);
    // The user's screen back: the alternate screen left, the meta mode restored.
    void leave_screen();

    TerminalOptions options_;
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    SCREEN* term_ = nullptr;
    CellScreen screen_;
    CellScreen shown_;
    bool shown_valid_ = false;
    bool too_small_ = false;
    bool user_screen_ = false;
    bool mouse_on_ = false;
    int cursor_visibility_ = -1;
    bool colour16_ = false;
    bool colours_ = false;
    bool pair_ready_[257] = {};
    KeyDecoder decoder_;
    std::deque<ConsoleEvent> events_;
    uint32_t last_input_ms_ = 0;
    termios raw_modes_{};
    bool have_raw_modes_ = false;
    bool force_alternate_screen_ = false;

    // While the user's screen is shown the terminal has the user's own modes,
    // for the programs run there; a read for a key in that time switches to
    // raw input just for the read.
    struct RawInput {
        explicit RawInput(TerminalConsole& c)
            : console(c), active(c.user_screen_ && c.have_raw_modes_ && signal_state.have_user_modes) {
            if (active) ::tcsetattr(c.options_.input_fd, TCSANOW, &c.raw_modes_);
        }
        ~RawInput() {
            if (active) ::tcsetattr(console.options_.input_fd, TCSANOW, &signal_state.user_modes);
        }
        TerminalConsole& console;
        bool active;
    };
};

bool TerminalConsole::start() {
    out_ = options_.output ? options_.output : stdout;
    int in_fd = options_.input_fd;
    signal_state.out_fd = fileno(out_);
    signal_state.in_fd = in_fd;
    signal_state.have_user_modes = ::tcgetattr(in_fd, &signal_state.user_modes) == 0;

    // Wide characters need a UTF-8 character type; the C locale has none.
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");

    // A terminal type without an alternate screen of its own (vt100) is still
    // asked for xterm's, which nearly every emulator has, so the user's
    // screen comes back at exit; it is cleared first for one that has none.
    // Asked before curses starts, whose set-up may move the cursor.
    force_alternate_screen_ = !terminfo_of(options_.term, fileno(out_)).alternate_screen;
    if (force_alternate_screen_) write_raw(enter_alternate_sequence);

    // The console's own descriptors close on exec: the programs it runs get
    // the terminal on 0, 1 and 2 only, and never the wake-up pipe.
    int dup_fd = ::fcntl(in_fd, F_DUPFD_CLOEXEC, 0);
    in_ = dup_fd >= 0 ? ::fdopen(dup_fd, "r") : nullptr;
    if (in_ == nullptr) return false;
    term_ = newterm(options_.term, out_, in_);
    if (term_ == nullptr) return false;
    set_term(term_);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    typeahead(-1);  // input is read here, never by curses
    scrollok(stdscr, FALSE);
    idlok(stdscr, TRUE);  // lets a scrolled list go out as a scroll, not a redraw

    // Raw input: no flow control (Ctrl+Q, Ctrl+S are keys), no CR->NL, no
    // signals from Ctrl+C, Ctrl+Z, Ctrl+\ (keys too).
    termios modes{};
    if (::tcgetattr(in_fd, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
        modes.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | IEXTEN);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        ::tcsetattr(in_fd, TCSANOW, &modes);
        def_prog_mode();
        raw_modes_ = modes;
        have_raw_modes_ = true;
    }

    // NO_COLOR (set and not empty) asks every program for no colours.
    const char* no_color = std::getenv("NO_COLOR");
    if (has_colors() && (no_color == nullptr || *no_color == '\0')) {
        start_color();
        colours_ = true;
        colour16_ = COLORS >= 16 && COLOR_PAIRS >= 257;
    }

    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        signal_state.wake_read = pipe_fds[0];
        signal_state.wake_write = pipe_fds[1];
    }
    signal_state.active = 1;
    if (options_.install_signal_handlers) {
        static bool exit_hook = false;
        if (!exit_hook) {
            std::atexit(restore_at_exit);
            exit_hook = true;
        }
        for_each_fatal_signal([](int sig) { set_handler(sig, on_fatal_signal); });
        set_handler(SIGINT, on_break_signal);
        set_handler(SIGWINCH, on_resize_signal);
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
    }
    write_raw(meta_escape_on_sequence);
    check_size();
    events_.clear();  // the first size is no resize
    return true;
}

TerminalConsole::~TerminalConsole() {
    if (term_ != nullptr) {
        mouse_stop();
        if (!user_screen_) leave_screen();
        delscreen(term_);
    }
    if (signal_state.have_user_modes) ::tcsetattr(options_.input_fd, TCSANOW, &signal_state.user_modes);
    signal_state.active = 0;
    if (options_.install_signal_handlers) {
        for_each_fatal_signal([](int sig) { std::signal(sig, SIG_DFL); });
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGWINCH, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    if (signal_state.wake_read >= 0) {
        ::close(signal_state.wake_read);
        ::close(signal_state.wake_write);
        signal_state.wake_read = signal_state.wake_write = -1;
    }
    if (in_ != nullptr) std::fclose(in_);
}

void TerminalConsole::leave_screen() {
    if (force_alternate_screen_) {
        erase();
        refresh();
    }
    endwin();
    if (force_alternate_screen_) write_raw(leave_alternate_sequence);
    write_raw(meta_escape_restore_sequence);
}

void TerminalConsole::write_raw(const char* s) {
    std::fflush(out_);
    size_t n = std::strlen(s);
    while (n > 0) {
        ssize_t w = ::write(fileno(out_), s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

void TerminalConsole::check_size() {
    too_small_ = LINES < MIN_SCREEN_ROWS || COLS < SCREEN_COLUMNS;
    shown_valid_ = false;
    clearok(curscr, TRUE);
    erase();
    if (too_small_) {
        mvaddstr(0, 0, "DRAV needs a terminal of at least 80 x 24.");
        mvaddstr(1, 0, "Please make this one larger.");
        refresh();
        return;
    }
    int rows = std::min(LINES, MAX_SCREEN_ROWS);
    if (rows != screen_.rows) {
        screen_.set_rows(rows);
        shown_.set_rows(rows);
        ConsoleEvent e;
        e.kind = EventKind::resize;
        events_.push_back(e);
    }
}

void TerminalConsole::handle_signals() {
    if (signal_state.wake_read >= 0) {
        char drain[64];
        while (::read(signal_state.wake_read, drain, sizeof drain) > 0) {
        }
    }
    if (signal_state.resized) {
        signal_state.resized = 0;
        winsize ws{};
        if (::ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resize_term(ws.ws_row, ws.ws_col);
        if (!user_screen_) {
            check_size();
            flush();
        }
    }
}

bool TerminalConsole::take_break() {
    bool b = decoder_.take_break();
    if (signal_state.broken) {
        signal_state.broken = 0;
        b = true;
    }
    return b;
}

void TerminalConsole::draw_cell(int column, int row, Cell c) {
    uint8_t attr = c.attr;
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    attr_t extra = A_NORMAL;
    if (attr & 0x80) {
        if (screen_.bright_backgrounds)
            bg |= 8;
        else
            extra |= A_BLINK;
    }
    short pair = 0;
    if (colour16_) {
        pair = static_cast<short>(1 + fg + 16 * bg);
        if (!pair_ready_[pair]) {
            init_pair(pair, static_cast<short>(cga_to_ansi[fg & 7] + (fg & 8)), static_cast<short>(cga_to_ansi[bg & 7] + (bg & 8)));
            pair_ready_[pair] = true;
        }
    } else if (colours_) {
        pair = static_cast<short>(1 + (fg & 7) + 8 * (bg & 7));
        if (!pair_ready_[pair]) {
            init_pair(pair, cga_to_ansi[fg & 7], cga_to_ansi[bg & 7]);
            pair_ready_[pair] = true;
        }
        if (fg & 8) extra |= A_BOLD;
    } else {
        MonoLook look = mono_look(attr, screen_.bright_backgrounds);
        extra = A_NORMAL;
        if (look.reverse) extra |= A_REVERSE;
        if (look.bold) extra |= A_BOLD;
        if (look.blink) extra |= A_BLINK;
    }
    wchar_t text[2] = {static_cast<wchar_t>(c.ch == 0 ? U' ' : cp437_unicode[c.ch]), 0};
    cchar_t cc;
    setcchar(&cc, text, extra, pair, nullptr);
    mvadd_wch(row, column, &cc);  // the bottom-right cell reports an error but is written
}

void TerminalConsole::flush() {
    if (user_screen_ || too_small_) return;
    for (int r = 0; r < screen_.rows; ++r)
        for (int c = 0; c < SCREEN_COLUMNS; ++c) {
            Cell v = screen_.at(c, r);
            if (shown_valid_ && v == shown_.at(c, r)) continue;
            draw_cell(c, r, v);
            shown_.at(c, r) = v;
        }
    shown_valid_ = true;
    int visibility = screen_.cursor_shape == CURSOR_HIDDEN ? 0 : screen_.cursor_shape == CURSOR_BLOCK ? 2 : 1;
    if (visibility != cursor_visibility_) {
        if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
        cursor_visibility_ = visibility;
    }
    if (visibility != 0) move(screen_.cursor_row, screen_.cursor_column);
    refresh();
}

void TerminalConsole::repaint() {
    shown_valid_ = false;
    clearok(curscr, TRUE);
    flush();
}

void TerminalConsole::read_input() {
    char bytes[256];
    for (;;) {
        pollfd p{options_.input_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return;
        ssize_t n = ::read(options_.input_fd, bytes, sizeof bytes);
        if (n == 0) {  // the terminal went away: as for a hang-up
            std::raise(SIGHUP);
            return;
        }
        if (n < 0) return;
        decoder_.feed(bytes, static_cast<size_t>(n));
        last_input_ms_ = monotonic_ms();
    }
}

// Alt+X and Alt+Q: the program's exit keys, the only ones taken while the
// terminal is too small to show what a key would do.
constexpr uint16_t EXIT_KEYS[] = {0x2D00, 0x1000};

void TerminalConsole::decode(bool flush_pending) {
    ConsoleEvent e;
    while (decoder_.next(e, flush_pending)) {
        if (too_small_ && !(e.kind == EventKind::key && std::find(std::begin(EXIT_KEYS), std::end(EXIT_KEYS), e.key) != std::end(EXIT_KEYS)))
            continue;
        events_.push_back(e);
    }
}

// Esc alone is Esc once no more bytes follow it within this time.
constexpr uint32_t ESC_DELAY_MS = 40;

bool TerminalConsole::next_event(ConsoleEvent& event) {
    if (events_.empty()) {
        RawInput raw(*this);
        handle_signals();
        read_input();
        decode(false);
        if (events_.empty() && decoder_.pending() && monotonic_ms() - last_input_ms_ >= ESC_DELAY_MS) decode(true);
    }
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

bool TerminalConsole::wait_event(int timeout_ms) {
    RawInput raw(*this);
    uint32_t start = monotonic_ms();
    for (;;) {
        if (!events_.empty()) return true;
        read_input();
        decode(false);
        if (!events_.empty()) return true;
        if (decoder_.break_waiting()) return false;  // let the caller see Ctrl+Break

        int wait = -1;
        if (timeout_ms >= 0) {
            uint32_t spent = monotonic_ms() - start;
            if (spent >= static_cast<uint32_t>(timeout_ms)) return false;
            wait = timeout_ms - static_cast<int>(spent);
        }
        if (decoder_.pending()) wait = wait < 0 ? static_cast<int>(ESC_DELAY_MS) : std::min(wait, static_cast<int>(ESC_DELAY_MS));
        pollfd p[2] = {{options_.input_fd, POLLIN, 0}, {signal_state.wake_read, POLLIN, 0}};
        int ready = ::poll(p, signal_state.wake_read >= 0 ? 2 : 1, wait);
        if (ready > 0 && (p[1].revents & POLLIN)) {
            handle_signals();
            if (signal_state.broken) return false;  // let the caller see Ctrl+Break
        }
        if (ready == 0 && decoder_.pending() && monotonic_ms() - last_input_ms_ >= ESC_DELAY_MS) {
            decode(true);
            if (!events_.empty()) return true;
        }
    }
}

int TerminalConsole::mouse_start() {
    // A terminal that reports the mouse describes its report (kmous).
    const char* report = tigetstr(const_cast<char*>("kmous"));
    if (report == nullptr || report == reinterpret_cast<char*>(-1)) return 0;
    if (!mouse_on_ && !user_screen_) write_raw(mouse_on_sequence);
    mouse_on_ = true;
    return 3;
}

void TerminalConsole::mouse_stop() {
    if (mouse_on_ && !user_screen_) write_raw(mouse_off_sequence);
    mouse_on_ = false;
}

bool TerminalConsole::show_user_screen(bool user_screen) {
    if (user_screen == user_screen_) return true;
    if (user_screen) {
        if (mouse_on_) write_raw(mouse_off_sequence);
        def_prog_mode();
        leave_screen();
        user_screen_ = true;
    } else {
        write_raw(meta_escape_on_sequence);
        if (force_alternate_screen_) write_raw(enter_alternate_sequence);
        reset_prog_mode();
        refresh();
        user_screen_ = false;
        if (mouse_on_) write_raw(mouse_on_sequence);
        cursor_visibility_ = -1;
        check_size();
        repaint();
    }
    return true;
}

}  // namespace

MonoLook mono_look(uint8_t attr, bool bright_backgrounds) {
    // CGA colours from darkest to lightest: black, blue, red, magenta, green,
    // cyan, brown, light grey; the intensity bit lightens any of them.
    constexpr int lightness[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    bool bit7 = (attr & 0x80) != 0;
    if (bit7 && bright_backgrounds) bg |= 8;
    auto light = [&](int c) { return lightness[c & 7] + (c & 8); };
    MonoLook look;
    look.reverse = light(bg) > light(fg);
    look.bold = (fg & 8) != 0;
    look.blink = bit7 && !bright_backgrounds;
    return look;
}

std::string terminal_unusable(const TerminalOptions& options) {
    int out_fd = options.output ? fileno(options.output) : 1;
    if (!::isatty(options.input_fd) || !::isatty(out_fd))
        return "standard input and output must be a terminal";
    const char* term = options.term ? options.term : std::getenv("TERM");
    if (term == nullptr || *term == '\0') return "TERM is not set; set it to the type of this terminal";
    TermInfo info = terminfo_of(term, out_fd);
    if (!info.known) return std::string("the terminal type \"") + term + "\" is unknown";
    if (!info.moves_cursor)
        return std::string("the terminal type \"") + term +
               "\" cannot move the cursor; a full-screen terminal is needed (such as xterm)";
    return "";
}

std::unique_ptr<Console> make_terminal_console(const TerminalOptions& options) {
    auto console = std::make_unique<TerminalConsole>(options);
    if (!console->start()) return nullptr;
    return console;
}

}  // namespace drav
