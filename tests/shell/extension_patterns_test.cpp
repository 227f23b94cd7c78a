/*
 * Checks that build_extension_patterns turns each environment string that starts with a dot and
 * holds an equals sign into a "*.NAME " piece, keeping their order and keeping the result within
 * 254 characters.
 */
#include <gtest/gtest.h>

#include "shell/startup.h"

namespace drav {
namespace {

TEST(ExtensionPatterns, BuiltFromDotVariablesInOrder) {
    EXPECT_EQ(build_extension_patterns({"PATH=/bin", ".TXT=list", "HOME=/root", ".WRI=write"}), "*.TXT *.WRI ");
    EXPECT_EQ(build_extension_patterns({".=x"}), "*. ");
    EXPECT_EQ(build_extension_patterns({"PATH=/bin", ".NOEQUALS"}), "");
    EXPECT_EQ(build_extension_patterns({}), "");
}

TEST(ExtensionPatterns, StopsTakingNamesThatDoNotFit) {
    std::vector<std::string> env;
    for (int i = 0; i < 40; ++i) env.push_back("." + std::string(10, static_cast<char>('A' + i % 26)) + "=x");
    std::string list = build_extension_patterns(env);
    // Each name has ten letters, so each piece is 13 characters. Forty pieces would make 520, but
    // only 19 fit, giving 247, because a 20th would reach 260.
    EXPECT_LE(list.size(), 254u);
    EXPECT_EQ(list.size() % 13, 0u);  // only whole "*.NAME " pieces
    env.push_back(".Z=x");            // a short one still fits after longer ones were skipped
    EXPECT_EQ(build_extension_patterns(env).substr(list.size()), "*.Z ");
}

}  // namespace
}  // namespace drav
