// A text user interface on the headless console, with a screen full of a
// recognisable pattern so that anything a box fails to put back shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "config/config_block.h"
#include "platform/fake/headless_console.h"
#include "tui/keyboard_mouse.h"
#include "tui/screen_window.h"
#include "tui/tui.h"

namespace drav {

class TuiTest : public ::testing::Test {
protected:
    TuiTest() : config(default_config()), tui(console, config) {
        for (int r = 0; r < SCREEN_ROWS; ++r)
            for (int c = 0; c < SCREEN_COLUMNS; ++c)
                console.screen().at(c, r) = {static_cast<uint8_t>('a' + (c + r) % 26), static_cast<uint8_t>(r)};
        mouse_reset(tui);
    }

    // Text of the screen at 1-based column and row, `n` characters.
    std::string text(int column, int row, int n) const {
        return console.text_at(row - 1, column - 1, column + n - 2);
    }
    uint8_t attr(int column, int row) const { return console.attr_at(column - 1, row - 1); }
    uint8_t ch(int column, int row) const { return console.cells().at(column - 1, row - 1).ch; }
    // Mouse positions in virtual pixels of a 1-based cell.
    static int px(int column) { return (column - 1) * 8; }
    static int py(int row) { return (row - 1) * 8; }
    void click(int column, int row, int button = 0) { console.push_click(button, column - 1, row - 1); }

    HeadlessConsole console;
    ConfigBlock config;
    Tui tui;
};

}  // namespace drav
