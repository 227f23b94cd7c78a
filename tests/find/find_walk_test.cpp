// The Find walk without the screen (as dravls runs it): which entries are
// hits, in which order, what is never entered or opened, and the archive
// searches of each kind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_block.h"
#include "find/find_drive.h"
#include "find/find_walk.h"
#include "support/unprivileged.h"

namespace drav {
namespace {

using test::TempDrives;

class FindWalkTest : public ::testing::Test {
protected:
    FindWalkTest() { test::make_find_drive(td); }

    std::vector<std::string> find(const std::string& pattern, const std::string& from = "C:\\") {
        std::vector<std::string> hits;
        result = find_everywhere(td.platform(), status, config, pattern, from,
                                 [&](const std::string& path, const MemberData* member) {
                                     hits.push_back(member ? path + " " + member->name : path);
                                 });
        return hits;
    }

    TempDrives td;
    ConfigBlock config = default_config();
    ReaderStatus status;
    int result = 0;
};

TEST_F(FindWalkTest, HitsInWalkOrderThenArchivesKindByKind) {
    struct Case {
        const char* pattern;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        // Entries of a directory before its subdirectories; a directory is a
        // hit like a file; the hidden directory is not entered; a pattern
        // without a dot finds no name with an extension.
        {"README",
         {"C:\\README", "C:\\DOCS\\README", "C:\\SRC\\README", "C:\\ARCH\\BASIC.ZIP README",
          "C:\\ARCH\\BROKEN.ZIP README", "C:\\ARCH\\LEVEL1.LZH README", "C:\\ARCH\\PLAIN.ARC README",
          "C:\\ARCH\\BASIC.ARJ README"}},
        // Members are matched by the name after their path.
        {"FILE.TXT", {"C:\\ARCH\\BASIC.ZIP FILE.TXT", "C:\\ARCH\\LEVEL1.LZH FILE.TXT", "C:\\ARCH\\BASIC.ARJ FILE.TXT"}},
        // Hidden files are found; the FIFO is a hit as an entry, never opened.
        {".NOTES", {"C:\\DOCS\\.notes"}},
        {"PIPE.ZIP", {"C:\\DOCS\\pipe.zip"}},
        {"NOTHING", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(find(c.pattern), c.hits);
        EXPECT_EQ(result, static_cast<int>(c.hits.size()));
    }
}

// A typed accented pattern (code page 437) finds UTF-8 names on the disk
// and in archives (the LZH reader applies the pattern itself), as the
// panel's wildcard mark does.
TEST_F(FindWalkTest, AccentedPatternsFindNamesAsTheyAreShown) {
    td.write_file("c/DOCS/caf\xC3\xA9.txt", "disk");
    std::filesystem::copy_file(test::archive_fixture("lzh/cafe1.lzh"), td.host("c/ARCH/CAFE.LZH"));
    const std::vector<std::string> both = {"C:\\DOCS\\caf\xC3\xA9.txt", "C:\\ARCH\\CAFE.LZH caf\xC3\xA9.txt"};
    for (const char* pattern : {"CAF\x82.TXT", "CAF\x90.TXT", "CAF?.TXT"}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(find(pattern), both);
    }
}

// Below a host path too long to open the walk cannot go on: it leaves that
// directory out, counts it, and still finds everything else.
TEST_F(FindWalkTest, DirectoriesBeyondTheLongestHostPathAreCountedAsLeftOut) {
    td.write_file("c/DEEP/DEEP.TXT", "shallow");
    test::DeepChain chain(td.host("c/DEEP"), "DEEP.TXT");
    unsigned too_long = 0;
    std::vector<std::string> hits;
    result = find_everywhere(td.platform(), status, config, "DEEP.TXT", "C:\\",
                             [&](const std::string& path, const MemberData*) { hits.push_back(path); }, &too_long);
    EXPECT_EQ(hits, std::vector<std::string>{"C:\\DEEP\\DEEP.TXT"});
    EXPECT_EQ(too_long, 1u);
}

TEST_F(FindWalkTest, AKindWithoutAliasesIsNotSearched) {
    set_field(config.archivers[KIND_LZH - 1].slots[SLOT_ALIASES], "");
    std::vector<std::string> hits = find("DATA.BIN");
    EXPECT_EQ(hits, (std::vector<std::string>{"C:\\ARCH\\BASIC.ZIP DATA.BIN", "C:\\ARCH\\PLAIN.ARC DATA.BIN",
                                              "C:\\ARCH\\BASIC.ARJ DATA.BIN"}));
}

TEST_F(FindWalkTest, FromASubdirectoryAndFromAnUnreadablePlace) {
    EXPECT_EQ(find("README", "C:\\DOCS\\"), (std::vector<std::string>{"C:\\DOCS\\README"}));
    EXPECT_EQ(find("README", "C:\\NONE\\"), std::vector<std::string>{});
    EXPECT_EQ(result, -1);
}

TEST_F(FindWalkTest, UnreadableSubdirectoryIsLeftOut) {
    td.write_file("c/LOCKED/README");
    chmod(td.root().c_str(), 0755);
    chmod(td.host("c").c_str(), 0755);
    ASSERT_EQ(chmod(td.host("c/LOCKED").c_str(), 0), 0);
    std::string failure;
    bool ran = test::run_unprivileged(
        [&] {
            td.remake_platform();
            std::vector<std::string> hits = find("README");
            if (hits.size() < 2 || hits[1] != "C:\\DOCS\\README") {
                std::string got;
                for (const std::string& h : hits) got += h + "; ";
                return "hits: " + got;
            }
            if (result != 8) return "result " + std::to_string(result);
            return std::string();
        },
        failure);
    if (!ran) GTEST_SKIP() << "no unprivileged user for permission tests: " << failure;
    EXPECT_EQ(failure, "");
}

TEST_F(FindWalkTest, DamagedZipIsReportedAndTheSearchGoesOn) {
    FindWalk walk(td.platform());
    ArchiveCandidate broken{"C:\\ARCH\\", "BROKEN.ZIP"}, good{"C:\\ARCH\\", "BASIC.ZIP"};
    const ArchiveFormat& zip = *archive_format(KIND_ZIP);
    auto count_hits = [](const MemberHit&) { return 1; };
    ArchiveSearch r = search_archive(td.platform(), status, zip, broken, "*.*", count_hits);
    EXPECT_TRUE(r.damaged);
    EXPECT_EQ(r.count, 0);  // "README" has no extension
    r = search_archive(td.platform(), status, zip, good, "*.TXT", count_hits);
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(r.count, 4);
}

TEST_F(FindWalkTest, ArchiveEndingsRuleOutOnlyNamesNoPatternCanMatch) {
    FindWalk walk(td.platform());
    set_field(config.archivers[KIND_ARC - 1].slots[SLOT_ALIASES], "*.A## DATA?");
    take_aliases(walk, config);
    for (char c : std::string("PZHSJC09#?"))  // ZIP, ARJ..., digits for "##", anything for "?"
        EXPECT_TRUE(walk.archive_endings[static_cast<unsigned char>(c)]) << c;
    set_field(config.archivers[KIND_ARC - 1].slots[SLOT_ALIASES], "*.ARC");
    take_aliases(walk, config);
    for (char c : std::string("TXEQ"))  // .TXT, .EXE, .XYQ
        EXPECT_FALSE(walk.archive_endings[static_cast<unsigned char>(c)]) << c;
}

}  // namespace
}  // namespace drav
