#include <gtest/gtest.h>

#include <cstring>

#include "config/config_block.h"

namespace drav {
namespace {

TEST(ConfigBlock, DefaultImageHasTheStoredLayout) {
    auto bytes = config_to_bytes(default_config());
    ASSERT_EQ(bytes.size(), 4498u);
    // Signature words, little-endian.
    EXPECT_EQ(bytes[4494], 0xDE);
    EXPECT_EQ(bytes[4495], 0xDA);
    EXPECT_EQ(bytes[4496], 0x01);
    EXPECT_EQ(bytes[4497], 0xC0);
    // Colour slots at 800, options at 811.
    const uint8_t colours[] = {0x47, 0x4E, 0x0F, 0x70, 0x0A, 0x09, 0x0C, 0x07, 0x1A, 0x17, 0x1F};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(bytes[800 + i], colours[i]) << i;
    EXPECT_EQ(bytes[811], 0x3D);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[812])), "C:\\");
    EXPECT_EQ(bytes[892], 0);
    EXPECT_EQ(bytes[893], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[894])), "less %");
    EXPECT_EQ(bytes[934], 0);  // no formatter on the host
    // Alias slots: slot 10 of each 880-byte archiver record from 974.
    const char* aliases[] = {"*.ZIP *.Z##", "*.LZH *.LZS", "*.ARC *.PAK *.SDN *.A##", "*.ARJ"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[974 + 880 * k + 800])), aliases[k]) << k;
    // Function-key commands are empty.
    for (int i = 0; i < 800; i += 80) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(ConfigBlock, RoundTripKeepsEveryField) {
    ConfigBlock c = default_config();
    set_field(c.user_commands[9], "make %");
    c.colours[COLOUR_MARKER] = 0x4F;
    c.option_flags = OPT_SHOW_HIDDEN;
    c.sort_method = 0x0506;
    set_field(c.archivers[3].slots[SLOT_VIEW_FILE], "arj p %a %");
    auto bytes = config_to_bytes(c);
    EXPECT_EQ(bytes[892], 0x06);
    EXPECT_EQ(bytes[893], 0x05);
    ConfigBlock back = config_from_bytes(bytes.data());
    EXPECT_EQ(field_text(back.user_commands[9]), "make %");
    EXPECT_EQ(back.colours[COLOUR_MARKER], 0x4F);
    EXPECT_EQ(back.option_flags, OPT_SHOW_HIDDEN);
    EXPECT_EQ(back.sort_method, 0x0506);
    EXPECT_EQ(field_text(back.archivers[3].slots[SLOT_VIEW_FILE]), "arj p %a %");
    EXPECT_EQ(config_to_bytes(back), bytes);
}

TEST(ConfigBlock, FieldsAreCutToFitWithTheirTerminator) {
    ConfigBlock c = default_config();
    set_field(c.viewer_command, std::string(100, 'x'));
    EXPECT_EQ(field_text(c.viewer_command).size(), 39u);
    // A field without a terminator (bytes from a foreign file) is read whole.
    std::memset(c.format_command, 'y', sizeof c.format_command);
    EXPECT_EQ(field_text(c.format_command).size(), 40u);
}

// A configuration file is outside input: a text field that fills its whole
// slot (no NUL) is read as the slot, never past it. The ARJ alias list is the
// last text of the record.
TEST(ConfigBlock, UnterminatedAliasListEndsAtItsSlot) {
    auto bytes = config_to_bytes(default_config());
    for (int k = 0; k < 4; ++k) std::memset(&bytes[974 + 880 * k + 800], 'A' + k, 80);
    ConfigBlock c = config_from_bytes(bytes.data());
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(c.aliases(k), std::string(80, static_cast<char>('A' + k - 1))) << k;
}

}  // namespace
}  // namespace drav
