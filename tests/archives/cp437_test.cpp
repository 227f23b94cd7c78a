#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace drav {
namespace {

TEST(Cp437, ConvertsToUtf8) {
    EXPECT_EQ(cp437_to_utf8("READ.ME"), "READ.ME");
    EXPECT_EQ(cp437_to_utf8("\x80\x82\xE1"), "\xC3\x87\xC3\xA9\xC3\x9F");     // Çéß
    EXPECT_EQ(cp437_to_utf8("\xB0\xC9\xFE"), "\xE2\x96\x91\xE2\x95\x94\xE2\x96\xA0");  // ░╔■
    EXPECT_EQ(cp437_to_utf8("\x01\x7F"), "\xE2\x98\xBA\xE2\x8C\x82");         // ☺⌂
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
