#include <gtest/gtest.h>

#include <string>

#include "platform/ascii.h"

namespace drav {
namespace {

// Names are lower-cased eight bytes at a time: every byte value, at every
// place of texts of every length up to three words, must come out as the
// one-byte rule gives it (only A-Z change; UTF-8 and code page 437 bytes
// whose low seven bits look like letters do not).
TEST(Ascii, LowerCasingInPlaceMatchesTheByteRule) {
    for (size_t length = 0; length <= 24; ++length) {
        for (size_t at = 0; at < length; ++at) {
            for (int code = 0; code < 256; ++code) {
                std::string text(length, 'Q');
                for (size_t i = 0; i < length; i += 3) text[i] = 'z';  // some already small
                text[at] = static_cast<char>(code);
                std::string want = text;
                for (char& c : want) c = ascii_lower(c);
                ascii_lower_in_place(text.data(), text.size());
                ASSERT_EQ(text, want) << "code " << code << " at " << at << " of " << length;
            }
        }
    }
}

}  // namespace
}  // namespace drav
