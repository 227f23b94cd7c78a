/*
 * Tests the one-line field editor edit_field: a table of key sequences ending in Enter, checked
 * against the text left in the buffer, plus Esc, a null buffer, the field as drawn and the cursor
 * shape. Each test sets a window and cursor position, queues keys in the headless console, then
 * calls edit_field, which reads keys until Enter or Esc. The idle hook samples the screen while
 * the editor waits for a key. The insert lock and block cursor are kept in tui across calls, so
 * one field's Ins carries into the next.
 */
#include "tui/line_editor.h"

#include "tui_fixture.h"

namespace drav {
namespace {

using LineEditorTest = TuiTest;

const std::string F(1, '\xB1');  // the fill character

// length is the field width: a longer source is cut to it, and a full field overwrites or drops
// its last character instead of growing.
struct EditCase {
    const char* name;
    const char* source;
    int length;
    bool insert_on;
    std::vector<KeyCode> keys;  // Enter is added at the end
    const char* result;
};

const EditCase edit_cases[] = {
    {"empty source, Enter at once", "", 5, false, {}, ""},
    {"typing goes after the text", "ab", 5, false, {'c', 'D'}, "abcD"},
    {"letters keep their case", "", 5, false, {'x', 'X'}, "xX"},
    {"full field: typing replaces the last character", "abcde", 5, false, {'x', 'y'}, "abcdy"},
    {"End on a full field stays on the last character", "abcde", 5, false, {KEY_HOME, KEY_END, 'z'}, "abcdz"},
    {"Home then overwrite", "abc", 5, false, {KEY_HOME, 'X'}, "Xbc"},
    {"insert shifts right", "abc", 5, true, {KEY_HOME, 'X'}, "Xabc"},
    {"insert in a full field drops the last character", "abcde", 5, true, {KEY_HOME, 'X'}, "Xabcd"},
    {"Backspace at the first position does nothing", "abc", 5, false, {KEY_HOME, KEY_BACKSPACE}, "abc"},
    {"Backspace deletes to the left", "abc", 5, false, {KEY_BACKSPACE}, "ab"},
    {"Del deletes at the position", "abc", 5, false, {KEY_HOME, KEY_DEL}, "bc"},
    {"Right on fill does nothing", "ab", 5, false, {KEY_RIGHT, KEY_RIGHT, 'c'}, "abc"},
    {"Left then overwrite", "abc", 5, false, {KEY_LEFT, 'X'}, "abX"},
    {"End goes just after the text", "abc", 6, false, {KEY_HOME, KEY_END, 'd'}, "abcd"},
    {"other extended keys are ignored", "ab", 5, false, {KEY_F1, KEY_UP, 'c'}, "abc"},
    {"a longer source is cut to the length", "abcdefgh", 4, false, {}, "abcd"},
    {"deleting everything gives an empty text", "ab", 4, false, {KEY_BACKSPACE, KEY_BACKSPACE}, ""},
};

TEST_F(LineEditorTest, KeyTable) {
    for (const EditCase& c : edit_cases) {
        SCOPED_TRACE(c.name);
        // The insert lock persists in tui, so each case sets it rather than inheriting the
        // previous case's state.
        tui.insert_lock = c.insert_on;
        set_window(tui, 10, 5, 60, 5);
        goto_xy(tui, 3, 1);
        for (KeyCode k : c.keys) console.push_key(k);
        console.push_key(KEY_ENTER);
        // The buffer starts non-empty, so the check shows edit_field replaces its contents rather
        // than appending.
        std::string buffer = "junk";
        EXPECT_EQ(edit_field(tui, &buffer, c.source, c.length), PromptResult::Enter);
        EXPECT_EQ(buffer, c.result);
        // No keys may be left over, so Enter must be what ended the edit.
        EXPECT_TRUE(console.script_done());
    }
}

TEST_F(LineEditorTest, EscGivesBackTheSource) {
    set_window(tui, 10, 5, 60, 5);
    console.push_text("zz");
    console.push_key(KEY_ESC);
    std::string buffer;
    // Esc discards the typed "zz" and returns the source cut to the length of 6, giving "abcdef".
    EXPECT_EQ(edit_field(tui, &buffer, "abcdefgh", 6), PromptResult::Esc);
    EXPECT_EQ(buffer, "abcdef");
}

TEST_F(LineEditorTest, NoBuffer) { EXPECT_EQ(edit_field(tui, nullptr, "x", 5), PromptResult::NoBuffer); }

TEST_F(LineEditorTest, ShowsFillAndPutsTheCursorOnTheFirstFill) {
    set_window(tui, 10, 5, 60, 5);
    goto_xy(tui, 3, 1);
    set_cursor_shape(tui, CURSOR_UNDERLINE);
    int cursor = -1;
    uint16_t shape = 0;
    tui.idle = [&] {
        cursor = console.screen().cursor_column;
        shape = console.screen().cursor_shape;
    };
    // The delay makes the editor wait before Enter, so the idle hook samples the cursor while the
    // field is live.
    console.push_delay(10);
    console.push_key(KEY_ENTER);
    std::string buffer;
    edit_field(tui, &buffer, "ab", 5);
    EXPECT_EQ(text(12, 5, 5), "ab" + F + F + F);
    EXPECT_EQ(cursor, 13);  // 0-based column of screen column 14, the first fill
    EXPECT_EQ(shape, CURSOR_UNDERLINE);
    EXPECT_EQ(console.screen().cursor_shape, CURSOR_UNDERLINE);  // the shape at entry comes back
}

TEST_F(LineEditorTest, InsTogglesTheBlockCursorAndTheInsertLockForGood) {
    set_window(tui, 10, 5, 60, 5);
    set_cursor_shape(tui, CURSOR_UNDERLINE);
    uint16_t shape = 0;
    tui.idle = [&] { shape = console.screen().cursor_shape; };
    console.push_key(KEY_INS);
    console.push_delay(10);
    console.push_key(KEY_ENTER);
    std::string buffer;
    edit_field(tui, &buffer, "abc", 5);
    EXPECT_EQ(shape, CURSOR_BLOCK);
    EXPECT_TRUE(tui.block_cursor);
    EXPECT_TRUE(insert_lock_on(tui));

    // The next field starts with the block cursor and inserts.
    goto_xy(tui, 1, 1);
    // The insert lock is still on from the previous call, so Home then X gives "Xabc" instead of
    // "Xbc".
    console.push_key(KEY_HOME);
    console.push_key('X');
    console.push_key(KEY_ENTER);
    edit_field(tui, &buffer, "abc", 5);
    EXPECT_EQ(buffer, "Xabc");
}

}  // namespace
}  // namespace drav
