// KeyCode values: a character gives its code, an extended key its scan code
// times 256.
#pragma once

#include <cstdint>

namespace drav {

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

// Alt+letter by the IBM PC scan code of the letter key; 0 for a non-letter.
KeyCode alt_letter(char letter);

}  // namespace drav
