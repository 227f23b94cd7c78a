// How attributes look on a terminal without colours: the select bar must
// stand out from the panel and from the inside of a box.
#include <gtest/gtest.h>

#include "platform/posix/terminal_console.h"

namespace drav {
namespace {

// With bright_backgrounds false, bit 7 of the attribute is read as blink, not as part of the
// background: 0x8F expects blink and no reverse, while 0x80 with bright backgrounds on expects
// reverse.
TEST(MonoLook, ALighterBackgroundIsReverseVideo) {
    struct Case {
        const char* what;
        uint8_t attr;
        bool bright_backgrounds;
        bool reverse, bold, blink;
    };
    // The high nibble is the background and the low nibble the foreground. 0x70 (black on grey)
    // and 0x30 (black on cyan) expect reverse, but 0x17 (grey on blue) does not. A set bit 3 in
    // the foreground, as in 0x1F and 0x4E, expects bold.
    const Case cases[] = {
        {"select bar, black on grey", 0x70, true, true, false, false},
        {"panel file, grey on black", 0x07, true, false, false, false},
        {"box inside, grey on blue", 0x17, true, false, false, false},
        {"box highlight, white on blue", 0x1F, true, false, true, false},
        {"status line, grey on red", 0x47, true, false, false, false},
        {"status highlight, yellow on red", 0x4E, true, false, true, false},
        {"black on cyan", 0x30, true, true, false, false},
        {"black on bright black, bright background", 0x80, true, true, false, false},
        {"bright white on bright background", 0xFF, true, false, true, false},
        {"the same bit 7 blinking", 0x8F, false, false, true, true},
        {"black on black", 0x00, true, false, false, false},
    };
    // All three flags are checked on every row, so an extra bold or reverse fails too, and c.what
    // names the row.
    for (const Case& c : cases) {
        MonoLook look = mono_look(c.attr, c.bright_backgrounds);
        EXPECT_EQ(look.reverse, c.reverse) << c.what;
        EXPECT_EQ(look.bold, c.bold) << c.what;
        EXPECT_EQ(look.blink, c.blink) << c.what;
    }
}

}  // namespace
}  // namespace drav
