// The source folders form layers: a folder includes its own headers, those of
// folders of the same rank and those of lower ranks, never a folder above it.
// A folder missing from the table fails too, so a new one is given its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace drav {
namespace {

struct FolderRank {
    const char* folder;
    int rank;  // higher includes lower
};

constexpr FolderRank folder_ranks[] = {
    {"cmd", 5},
    {"shell", 4}, {"tree", 4}, {"find", 4}, {"fileops", 4}, {"external", 4}, {"print", 4},
    {"listing", 3}, {"tui", 3},
    {"archives", 2}, {"config", 2},
    {"platform", 1},
};

std::optional<int> rank_of(const std::string& folder) {
    for (const FolderRank& r : folder_ranks)
        if (folder == r.folder) return r.rank;
    return std::nullopt;
}

// May a file in folder `from` include a header of folder `to`?
bool may_include(const std::string& from, const std::string& to) {
    std::optional<int> a = rank_of(from), b = rank_of(to);
    return a && b && *b <= *a;
}

TEST(IncludeDirection, TheRuleItself) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"cmd", "shell", true},       {"shell", "tree", true},      {"tree", "shell", true},
        {"fileops", "external", true}, {"shell", "listing", true},   {"listing", "tui", true},
        {"tui", "config", true},      {"listing", "archives", true}, {"archives", "platform", true},
        {"platform", "platform", true},
        {"listing", "shell", false},  {"config", "shell", false},    {"tui", "shell", false},
        {"archives", "listing", false}, {"platform", "archives", false}, {"shell", "cmd", false},
        {"config", "tui", false},     {"newfolder", "platform", false}, {"shell", "newfolder", false},
    };
    for (const Case& c : cases) EXPECT_EQ(may_include(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST(IncludeDirection, NoFolderIncludesAFolderAboveIt) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(DRAV_SOURCE_DIR) / "src";
    const std::regex include_line(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        std::string from = fs::relative(entry.path(), src).begin()->string();
        EXPECT_TRUE(rank_of(from).has_value()) << "src/" << from << " has no place in the table";
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            EXPECT_TRUE(may_include(from, m[1].str()))
                << fs::relative(entry.path(), src).string() << " includes " << m[1].str() << "/";
        }
    }
    EXPECT_GT(files, 0);  // the source tree was found
}

}  // namespace
}  // namespace drav
