// Terminal input bytes to KeyCodes, by tables: the escape sequences of the
// common terminals (xterm, tmux/screen, the Linux console, rxvt), Alt as an
// Esc prefix, mouse reports in every form a terminal sends (SGR 1006, urxvt
// 1015 and the legacy ESC [ M + 3 bytes), and UTF-8 characters turned into
// their code page 437 codes. Mouse bytes never become keys.
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/posix/terminal_console.h"

namespace drav {

namespace {

constexpr char ESC = 0x1B;

// CSI / SS3 sequences ending in a letter: ESC [ A, ESC O A, ESC [ 1;5 A ...
struct FinalKey {
    char final;
    uint16_t key;
};
constexpr FinalKey letter_finals[] = {
    {'A', 0x4800}, {'B', 0x5000}, {'C', 0x4D00}, {'D', 0x4B00},  // arrows
    {'H', 0x4700}, {'F', 0x4F00},                                // Home, End
    {'P', 0x3B00}, {'Q', 0x3C00}, {'R', 0x3D00}, {'S', 0x3E00},  // F1-F4 (SS3)
    {'Z', 0x0F00},                                               // Shift+Tab
};

// ESC [ n ~
struct TildeKey {
    int number;
    uint16_t key;
};
constexpr TildeKey tilde_keys[] = {
    {1, 0x4700},  {2, 0x5200},  {3, 0x5300},  {4, 0x4F00},  {5, 0x4900},  {6, 0x5100},
    {7, 0x4700},  {8, 0x4F00},  {11, 0x3B00}, {12, 0x3C00}, {13, 0x3D00}, {14, 0x3E00},
    {15, 0x3F00}, {17, 0x4000}, {18, 0x4100}, {19, 0x4200}, {20, 0x4300}, {21, 0x4400},
};

// Linux console F1-F5: ESC [ [ A ... ESC [ [ E
constexpr uint16_t linux_function_keys[] = {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00};

ConsoleEvent key_event(uint16_t key) {
    ConsoleEvent e;
    e.kind = EventKind::key;
    e.key = key;
    return e;
}

enum class Parse { done, incomplete, invalid };

// One mouse report, whatever its form: the X11 button code (bits 0-1 the
// button, 3 meaning "released" in the forms that cannot say which; bit 5 a
// move; bit 6 the wheel) and the 1-based cell. `released` is the SGR form's
// own release flag.
ConsoleEvent mouse_report(int code, int column, int row, bool released, int& held_button) {
    ConsoleEvent e;
    e.column = column - 1;
    e.row = row - 1;
    if (code & 64) {  // the wheel scrolls like the arrow keys
        e.kind = EventKind::key;
        e.key = (code & 1) ? 0x5000 : 0x4800;
        return e;
    }
    constexpr int buttons[4] = {0, 2, 1, 0};  // terminal order: left, middle, right
    if (code & 32) {
        e.kind = EventKind::mouse_move;
        e.button = buttons[code & 3];
    } else if (released || (code & 3) == 3) {
        e.kind = EventKind::mouse_release;
        e.button = (code & 3) == 3 ? held_button : buttons[code & 3];
    } else {
        e.kind = EventKind::mouse_press;
        e.button = held_button = buttons[code & 3];
    }
    return e;
}

// Up to three decimal parameters separated by ";" from s[start], then one
// final byte; false when something else comes first.
struct Params {
    int values[3] = {0, 0, 0};
    int count = 0;
    char final = 0;
    size_t end = 0;
};
Parse parse_params(const std::string& s, size_t start, Params& p) {
    p.count = 1;
    for (size_t i = start; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            int& v = p.values[p.count - 1];
            if (v < 100000) v = v * 10 + (c - '0');
        } else if (c == ';') {
            if (++p.count > 3) return Parse::invalid;
        } else {
            p.final = c;
            p.end = i + 1;
            return Parse::done;
        }
    }
    return Parse::incomplete;
}

// An SGR mouse report "<b;x;yM" or "<b;x;ym" (after ESC [).
Parse parse_sgr_mouse(const std::string& s, size_t& end, ConsoleEvent& e, int& held_button) {
    Params p;
    Parse r = parse_params(s, 3, p);
    if (r != Parse::done) return r;
    if (p.count != 3 || (p.final != 'M' && p.final != 'm')) return Parse::invalid;
    end = p.end;
    if (p.values[1] < 1 || p.values[2] < 1)
        e = ConsoleEvent{};  // no such cell: ignored
    else
        e = mouse_report(p.values[0], p.values[1], p.values[2], p.final == 'm', held_button);
    return Parse::done;
}

// The legacy report ESC [ M b x y: three bytes, each the value + 32.
Parse parse_legacy_mouse(const std::string& s, size_t& end, ConsoleEvent& e, int& held_button) {
    if (s.size() < 6) return Parse::incomplete;
    auto value = [&](size_t i) { return static_cast<unsigned char>(s[i]) - 32; };
    end = 6;
    if (value(3) < 0 || value(4) < 1 || value(5) < 1)
        e = ConsoleEvent{};  // damaged: ignored
    else
        e = mouse_report(value(3), value(4), value(5), false, held_button);
    return Parse::done;
}

// An escape sequence at the start of s (s[0] == ESC).
Parse parse_escape(const std::string& s, size_t& end, ConsoleEvent& e, int& held_button) {
    if (s.size() < 2) return Parse::incomplete;
    char c = s[1];
    if (c == '[' || c == 'O') {
        if (s.size() < 3) return Parse::incomplete;
        if (c == '[' && s[2] == '<') return parse_sgr_mouse(s, end, e, held_button);
        if (c == '[' && s[2] == 'M') return parse_legacy_mouse(s, end, e, held_button);
        if (c == '[' && s[2] == '[') {
            if (s.size() < 4) return Parse::incomplete;
            if (s[3] < 'A' || s[3] > 'E') return Parse::invalid;
            end = 4;
            e = key_event(linux_function_keys[s[3] - 'A']);
            return Parse::done;
        }
        // Parameters, then one final byte.
        size_t i = 2;
        while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3F) ++i;
        if (i >= s.size()) return Parse::incomplete;
        char final = s[i];
        end = i + 1;
        if (c == '[' && final == 'M') {  // urxvt's report: ESC [ b ; x ; y M, b as in the legacy form
            Params p;
            bool whole = parse_params(s, 2, p) == Parse::done && p.count == 3 && p.end == end;
            if (whole && p.values[0] >= 32 && p.values[1] >= 1 && p.values[2] >= 1)
                e = mouse_report(p.values[0] - 32, p.values[1], p.values[2], false, held_button);
            else
                e = ConsoleEvent{};
            return Parse::done;
        }
        if (final == '~') {
            int number = std::atoi(s.substr(2, i - 2).c_str());
            for (const TildeKey& k : tilde_keys)
                if (k.number == number) {
                    e = key_event(k.key);
                    return Parse::done;
                }
            e = ConsoleEvent{};  // a key this program has no code for
            return Parse::done;
        }
        for (const FinalKey& k : letter_finals)
            if (k.final == final) {
                e = key_event(k.key);
                return Parse::done;
            }
        e = ConsoleEvent{};  // focus reports and the like: ignored
        return Parse::done;
    }
    if (KeyCode alt = alt_letter(c)) {
        end = 2;
        e = key_event(alt);
        return Parse::done;
    }
    if (c >= '0' && c <= '9') {
        end = 2;
        e = key_event(alt_digit(c - '0'));
        return Parse::done;
    }
    return Parse::invalid;
}

// One UTF-8 character at the start of s: its CP437 code or -1.
Parse parse_utf8(const std::string& s, size_t& end, int& code) {
    unsigned char b = static_cast<unsigned char>(s[0]);
    size_t extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    if (extra == 0) return Parse::invalid;
    if (s.size() < extra + 1) return Parse::incomplete;
    char32_t c = b & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        unsigned char n = static_cast<unsigned char>(s[k]);
        if ((n & 0xC0) != 0x80) return Parse::invalid;
        c = (c << 6) | (n & 0x3F);
    }
    end = extra + 1;
    code = unicode_to_cp437(c, 0);
    if (code == 0) code = -1;  // CP437 has no such character
    return Parse::done;
}

}  // namespace

void KeyDecoder::feed(const char* bytes, size_t n) { buffer_.append(bytes, n); }

bool KeyDecoder::take_break() {
    bool b = break_;
    break_ = false;
    return b;
}

bool KeyDecoder::next(ConsoleEvent& event, bool flush) {
    while (!buffer_.empty()) {
        unsigned char b = static_cast<unsigned char>(buffer_[0]);
        size_t end = 1;
        if (b == ESC) {
            ConsoleEvent e;
            Parse p = parse_escape(buffer_, end, e, held_button_);
            if (p == Parse::incomplete && !flush) return false;
            if (p == Parse::incomplete && (buffer_.compare(0, 3, "\x1b[M") == 0 || buffer_.compare(0, 3, "\x1b[<") == 0)) {
                buffer_.clear();  // a mouse report cut short: its bytes are no keys
                return false;
            }
            if (p == Parse::incomplete && buffer_ == "\x1bO") {
                // Nothing followed the SS3 prefix: it was Alt with a capital O
                // (Shift or Caps Lock), Alt+O like Alt with any other letter.
                buffer_.clear();
                event = key_event(alt_letter('O'));
                return true;
            }
            if (p == Parse::done) {
                buffer_.erase(0, end);
                if (e.kind == EventKind::none) continue;
                event = e;
                return true;
            }
            buffer_.erase(0, 1);  // a lone Esc; what follows is read on its own
            event = key_event(27);
            return true;
        }
        if (b >= 0x80) {
            int code = -1;
            Parse p = parse_utf8(buffer_, end, code);
            if (p == Parse::incomplete && !flush) return false;
            if (p != Parse::done) end = 1;
            buffer_.erase(0, end);
            if (p != Parse::done || code < 0) continue;  // not in code page 437
            event = key_event(static_cast<uint16_t>(code));
            return true;
        }
        buffer_.erase(0, 1);
        if (b == 0x1C) {  // Ctrl+\ is Ctrl+Break
            break_ = true;
            continue;
        }
        if (b == 0) continue;
        event = key_event(b == 0x7F ? 8 : b);  // Backspace is 8 whichever byte the terminal sends
        return true;
    }
    return false;
}

}  // namespace drav
