// The colour picker: wrapping moves, Enter and Esc, mouse presses, and the
// screen put back afterwards.
#include "tui/colour_picker.h"

#include "tui_fixture.h"

namespace drav {
namespace {

TEST(ColourPickerMoves, WrapAroundRowsAndColumns) {
    struct Case {
        int from;
        KeyCode key;
        int to;
    } cases[] = {
        {255, KEY_RIGHT, 0}, {0, KEY_LEFT, 255}, {5, KEY_UP, 229}, {229, KEY_DOWN, 5},
        {40, KEY_UP, 8},     {40, KEY_DOWN, 72}, {31, KEY_RIGHT, 32}, {32, KEY_LEFT, 31},
        {224, KEY_DOWN, 0},  {31, KEY_UP, 255},  {7, KEY_HOME, 7},   {7, 'x', 7},
    };
    for (const Case& c : cases) EXPECT_EQ(colour_picker_move(c.from, c.key), c.to) << c.from << " " << c.key;
}

TEST(ColourPickerMoves, SamplesSitOnEveryOtherCell) {
    // Sample a is at screen column 8 + 2 (a mod 32), row 5 + 2 (a div 32).
    EXPECT_EQ(colour_sample_at(8, 5), 0);
    EXPECT_EQ(colour_sample_at(70, 5), 31);
    EXPECT_EQ(colour_sample_at(8, 7), 32);
    EXPECT_EQ(colour_sample_at(70, 19), 255);
    EXPECT_EQ(colour_sample_at(9, 5), -1);   // the blank column between samples
    EXPECT_EQ(colour_sample_at(8, 6), -1);   // the blank row
    EXPECT_EQ(colour_sample_at(72, 5), -1);  // right of the grid
    EXPECT_EQ(colour_sample_at(8, 21), -1);  // below it
    EXPECT_EQ(colour_sample_at(6, 5), -1);
}

using ColourPickerTest = TuiTest;

TEST_F(ColourPickerTest, DrawsEverySampleAndPutsTheScreenBack) {
    std::string before = text(1, 3, 80);
    bool seen = false;
    tui.idle = [&] {
        if (seen) return;
        seen = true;
        EXPECT_EQ(ch(8, 5), '*');
        EXPECT_EQ(attr(8, 5), 0);
        EXPECT_EQ(attr(70, 19), 255);
        EXPECT_EQ(attr(10, 7), 33);
        EXPECT_NE(text(5, 3, 20).find("Directory"), std::string::npos);  // the label without "~"
        // The box around the selection (attribute 33).
        EXPECT_EQ(ch(9, 6), 0xDA);
        EXPECT_EQ(ch(11, 8), 0xD9);
        console.push_key(KEY_ESC);
    };
    EXPECT_EQ(pick_colour(tui, " ~Directory ", 33), 33);
    EXPECT_TRUE(seen);
    EXPECT_EQ(text(1, 3, 80), before);
}

TEST_F(ColourPickerTest, EnterTakesTheSelectionEscTheStart) {
    console.push_key(KEY_RIGHT);
    console.push_key(KEY_ENTER);
    EXPECT_EQ(pick_colour(tui, "x", 255), 0);
    console.push_key(KEY_UP);
    console.push_key(KEY_ENTER);
    EXPECT_EQ(pick_colour(tui, "x", 5), 229);
    console.push_key(KEY_UP);
    console.push_key(KEY_LEFT);
    console.push_key(KEY_ESC);
    EXPECT_EQ(pick_colour(tui, "x", 5), 5);
}

TEST_F(ColourPickerTest, MousePressesSelectChooseAndCancel) {
    // One press each time the picker waits (presses made before it opened
    // do not count).
    auto script = [this](std::vector<std::pair<int, int>> cells) {
        tui.idle = [this, cells, next = size_t{0}]() mutable {
            if (next < cells.size()) click(cells[next].first, cells[next].second);
            ++next;
        };
    };
    // A press on another sample selects it; a press on the selection chooses it.
    script({{10, 7}, {10, 7}});  // sample 33
    EXPECT_EQ(pick_colour(tui, "x", 0x1F), 33);
    // A press between samples or outside the grid counts as Esc.
    script({{10, 7}, {3, 2}});
    EXPECT_EQ(pick_colour(tui, "x", 0x1F), 0x1F);
    script({{9, 5}});
    EXPECT_EQ(pick_colour(tui, "x", 0x1F), 0x1F);
}

}  // namespace
}  // namespace drav
