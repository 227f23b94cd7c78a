#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "archives/wildcard.h"
#include "reader_fixture.h"

namespace drav {
namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    int expected;
};

TEST(WildcardMatch, DosRules) {
    const MatchCase cases[] = {
        {"*.ZIP", "DATA.ZIP", 1},     {"*.ZIP", "data.zip", 1},   {"*.Z##", "DATA.Z01", 1},
        {"*.Z##", "DATA.Z##", 1},     {"*.Z##", "DATA.Z1", 0},    {"*.Z##", "DATA.ZIP", 0},
        {"*.ZIP", "DATA.ZIP.OLD", 0}, {"*.*", "READ.ME", 1},      {"*.*", "A.B", 1},
        {"*.*", "README", 0},         {"*", "README", 1},         {"*", "READ.ME", 0},
        {"FOO*.TXT", "FOO.TXT", 1},   {"FOO*.TXT", "FOOBAR.TXT", 1},
        {"F*X.TXT", "FX.TXT", 0},     {"F*X.TXT", "FOOX.TXT", 0}, {"A?", "A", 0},
        {"A??", "ABC", 1},            {"*.A##", "X.A01", 1},      {"*.A##", "X.A0", 0},
        // "?" takes any character, a dot included; letters only fold a-z.
        {"A?B", "A.B", 1},            {"\xe9.TXT", "\xc9.TXT", 0}, {"", "", 1},
        {"", "A", 0},                 {"A", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wildcard_match(c.name, c.pattern), c.expected) << c.pattern << " vs " << c.name;
    }
}

TEST(WildcardMatch, StarCrossesSurplusDotsOfHostNames) {
    const MatchCase cases[] = {
        {"*.*", "a.b.c", 1},
        {"*.ZIP", "my.data.zip", 1},
        {"*.ZIP", "backup.2024.zip", 1},
        {"*.TXT", "backup.2024.notes.txt", 1},
        {"*.*.*", "a.b.c", 1},
        {"*.B.*", "a.b.c", 1},
        {"*.C", "a.b.c", 1},
        // What the DOS rules refuse stays refused.
        {"*.ZIP", "DATA.ZIP.OLD", 0},
        {"*", "a.b.c", 0},
        {"*.*.*", "a.b", 0},
        {"F*X.TXT", "FOO.X.TXT", 0},
        {"*.Z##", "my.data.z01", 1},
        // A "*" that ends a pattern with a dot before it takes the rest of
        // the name, as the directory search does.
        {"README.*", "README.a.b", 1},
        {"README.A*", "README.a.b", 1},
        {"A.*", "A.B.C", 1},
        {"README.*", "README.txt", 1},
        {"README.B*", "README.a.b", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wildcard_match(c.name, c.pattern), c.expected) << c.pattern << " vs " << c.name;
    }
}

// Names are UTF-8, patterns are typed in code page 437 (é is 0x82, É 0x90,
// Ü 0x9A): a name matches as the cells the panel shows for it.
TEST(WildcardMatch, ShownNamesAgainstTypedPatterns) {
    struct Case {
        const char* name;
        const char* pattern;
        int expected;
    } cases[] = {
        {"caf\xC3\xA9.txt", "CAF\x82.TXT", 1},      // café.txt, CAFé.TXT
        {"caf\xC3\xA9.txt", "CAF\x90.TXT", 1},      // CAFÉ.TXT: accented letters in either case
        {"caf\xC3\xA9.txt", "CAF?.TXT", 1},          // "?" is one character, not one byte
        {"caf\xC3\xA9.txt", "CAF??.TXT", 0},
        {"\xC3\x9C" "ber.txt", "\x9A*.*", 1},       // Über.txt, Ü*.*
        {"\xC3\xBC" "ber.txt", "\x9A*.*", 1},       // über.txt
        {"cafe.txt", "CAF\x82.TXT", 0},
        {"README.TXT", "*.TXT", 1},                    // ASCII as ever
        {"\xE6\x97\xA5.txt", "?.TXT", 1},           // a character the screen lacks is still one cell
    };
    for (const Case& c : cases) EXPECT_EQ(wildcard_match_shown(c.name, c.pattern), c.expected) << c.pattern << " vs " << c.name;
}

TEST(PatternListMatch, SeparatorsAndEmptyPieces) {
    EXPECT_TRUE(pattern_list_match("DATA.Z01", "*.ZIP *.Z##"));
    EXPECT_TRUE(pattern_list_match("X.PAK", "*.arc;*.pak"));
    EXPECT_TRUE(pattern_list_match("X.PAK", "*.arc *.pak"));
    EXPECT_FALSE(pattern_list_match("X.LZH", "*.arc;*.pak"));
    EXPECT_FALSE(pattern_list_match("X.LZH", ""));
    EXPECT_FALSE(pattern_list_match("", ""));
    // An empty piece (leading separator, two in a row) matches only an
    // empty name.
    EXPECT_TRUE(pattern_list_match("", ";*.ZIP"));
    EXPECT_TRUE(pattern_list_match("", "*.ZIP  *.ARJ"));
    EXPECT_FALSE(pattern_list_match("A", ";;"));
}

TEST(SfxDataOffset, ProgramHeaders) {
    Platform& p = test::test_platform();
    struct Case {
        const char* file;
        int64_t expected;
    } cases[] = {
        {"lzh/sfx_1024.exe", 1024},  // last page full (count 0)
        {"lzh/sfx_700.exe", 700},
        {"arc/sfx_512.exe", 512},
        {"lzh/level0.lzh", 0},       // no program header
        {"zip/tiny.zip", 0},         // shorter than a header
        {"lzh/no_such_file.lzh", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(sfx_data_offset(p, test::fixture(c.file)), c.expected) << c.file;
}

}  // namespace
}  // namespace drav

namespace drav {
namespace {

TEST(SfxDataOffset, HeaderVariants) {
    struct Case {
        std::string bytes;
        int64_t expected;
    };
    auto header = [](const char* magic, uint16_t last, uint16_t pages) {
        std::string h(28, '\0');
        h[0] = magic[0];
        h[1] = magic[1];
        h[2] = static_cast<char>(last & 0xFF), h[3] = static_cast<char>(last >> 8);
        h[4] = static_cast<char>(pages & 0xFF), h[5] = static_cast<char>(pages >> 8);
        return h;
    };
    const Case cases[] = {
        {header("ZM", 100, 3), 1124},        // the other signature
        {header("MZ", 0, 1), 512},
        {header("MZ", 0, 0), 0},             // no pages: no program part
        {header("MX", 100, 3), 0},           // not a program
        {header("MZ", 100, 3).substr(0, 27), 0},  // shorter than a header
    };
    auto path = std::filesystem::temp_directory_path() / ("drav-sfx-" + std::to_string(getpid()));
    for (const auto& c : cases) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        EXPECT_EQ(sfx_data_offset(test::test_platform(), path.string()), c.expected);
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace drav
