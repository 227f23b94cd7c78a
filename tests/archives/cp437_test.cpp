#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace drav {
namespace {

TEST(Cp437, ConvertsToUtf8) {
    EXPECT_EQ(cp437_to_utf8("READ.ME"), "READ.ME");
    EXPECT_EQ(cp437_to_utf8("\x80\x82\xE1"), "\xC3\x87\xC3\xA9\xC3\x9F");     // Çéß
    EXPECT_EQ(cp437_to_utf8("\xB0\xC9\xFE"), "\xE2\x96\x91\xE2\x95\x94\xE2\x96\xA0");  // ░╔■
    EXPECT_EQ(cp437_to_utf8("\x01\x7F"), "\xE2\x98\xBA\xE2\x8C\x82");         // ☺⌂
}

// Each byte through the table, one at a time: what the word-at-a-time
// conversion must give.
std::string reference_utf8(std::string_view cp437) {
    std::string out;
    for (unsigned char c : cp437) append_utf8(out, cp437_unicode[c]);
    return out;
}

// Runs of printable ASCII are looked at eight bytes at a time, the last
// word of a text overlapping the one before: a code that needs the table
// (controls, DEL, the upper half) must be caught at every place of every
// length, also after another one in the same word, and the codes at the
// edges of printable ASCII must not be.
TEST(Cp437, CodesAtEveryPlaceOfEveryLengthConvert) {
    const unsigned char codes[] = {0x00, 0x01, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xA0, 0xF9, 0xFF};
    for (size_t length = 1; length <= 24; ++length) {
        for (size_t at = 0; at < length; ++at) {
            for (unsigned char code : codes) {
                for (size_t second : {length, at + 1, at + 3, length - 1}) {  // length: none
                    std::string cp437(length, 'A');
                    cp437[at] = static_cast<char>(code);
                    if (second > at && second < length) cp437[second] = static_cast<char>(0xF9);
                    const std::string want = reference_utf8(cp437);
                    const auto where = [&] {
                        return "code " + std::to_string(code) + " at " + std::to_string(at) + " of " +
                               std::to_string(length) + ", second at " + std::to_string(second);
                    };
                    EXPECT_EQ(cp437_to_utf8(cp437), want) << where();
                    bool printable = true;
                    for (unsigned char c : cp437) printable = printable && c >= 0x20 && c < 0x7F;
                    EXPECT_EQ(is_printable_ascii(cp437), printable) << where();
                    // Written into exactly the room promised: a write past it
                    // is caught by the address checks of the test build.
                    std::vector<char> room(3 * length + 1);
                    char* end = write_cp437_as_utf8(room.data(), cp437);
                    EXPECT_EQ(std::string(room.data(), end), want) << where();
                }
            }
        }
    }
    EXPECT_TRUE(is_printable_ascii(""));
    EXPECT_EQ(cp437_to_utf8(""), "");
    std::string appended = "x";
    append_cp437_as_utf8(appended, "\x10LONGNAME\xF9");
    EXPECT_EQ(appended, "x" + reference_utf8("\x10LONGNAME\xF9"));
}

TEST(Cp437, EveryCodeRoundTripsThroughUtf8) {
    for (int b = 1; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(one), '?'), one) << b;
    }
}

TEST(Cp437, ReplacesWhatItCannotShow) {
    EXPECT_EQ(utf8_to_cp437("\xE2\x82\xAC 5", '?'), "? 5");      // the euro sign
    EXPECT_EQ(utf8_to_cp437("a\xFF" "b", '?'), "a?b");           // not UTF-8
    EXPECT_EQ(utf8_to_cp437("\xC3", '?'), "?");                  // cut short
    EXPECT_EQ(unicode_to_cp437(U'\x2554'), 0xC9);
    EXPECT_EQ(unicode_to_cp437(U'\x4E2D'), 0);
}

TEST(Cp437, Utf8Validity) {
    EXPECT_TRUE(is_valid_utf8("caf\xC3\xA9"));
    EXPECT_TRUE(is_valid_utf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(is_valid_utf8("\xE2\x82"));          // cut short
    EXPECT_FALSE(is_valid_utf8("caf\xE9"));           // CP437/Latin-1 byte
}

}  // namespace
}  // namespace drav
