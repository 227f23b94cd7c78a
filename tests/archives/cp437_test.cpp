#include <gtest/gtest.h>

#include <cstring>

#include "platform/cp437.h"

namespace drav {
namespace {

TEST(Cp437, ConvertsToUtf8) {
    EXPECT_EQ(cp437_to_utf8("READ.ME"), "READ.ME");
    EXPECT_EQ(cp437_to_utf8("\x80\x82\xE1"), "\xC3\x87\xC3\xA9\xC3\x9F");     // Çéß
    EXPECT_EQ(cp437_to_utf8("\xB0\xC9\xFE"), "\xE2\x96\x91\xE2\x95\x94\xE2\x96\xA0");  // ░╔■
    EXPECT_EQ(cp437_to_utf8("\x01\x7F"), "\xE2\x98\xBA\xE2\x8C\x82");         // ☺⌂
}

// Runs of printable ASCII are copied eight bytes at a time: a code that
// needs the table (controls, DEL, the upper half) must be caught at every
// place in a block, and the codes at the edges of the run must not be.
TEST(Cp437, CodesAtEveryPlaceOfALongRunConvert) {
    const struct {
        unsigned char code;
        const char* utf8;  // NUL's is the string's own end
    } codes[] = {{0x00, ""}, {0x1F, "\xE2\x96\xBC"}, {0x20, " "}, {0x7E, "~"},
                 {0x7F, "\xE2\x8C\x82"},                   {0x80, "\xC3\x87"},      {0xF9, "\xE2\x88\x99"},
                 {0xFF, "\xC2\xA0"}};
    for (const auto& c : codes) {
        for (size_t at = 0; at < 17; ++at) {
            std::string cp437(17, 'A');
            cp437[at] = static_cast<char>(c.code);
            std::string want = std::string(at, 'A') + std::string(c.utf8, c.code == 0 ? 1 : std::strlen(c.utf8)) +
                               std::string(16 - at, 'A');
            EXPECT_EQ(cp437_to_utf8(cp437), want) << int(c.code) << " at " << at;
            EXPECT_EQ(is_printable_ascii(cp437), c.code >= 0x20 && c.code < 0x7F) << int(c.code) << " at " << at;
            std::string appended = "x";
            append_cp437_as_utf8(appended, cp437);
            EXPECT_EQ(appended, "x" + want);
        }
    }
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
