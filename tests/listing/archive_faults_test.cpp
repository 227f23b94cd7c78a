// Damaged real archives of every format: the listing says what it reads
// while it reads, and a reader fault becomes the format's own message and a
// fall back to the directory (ARC and PAK archives only list shorter).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "archives/archive_format.h"
#include "listing/listing.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

struct Recorder : ListingFeedback {
    std::vector<std::string> statuses;
    void status(const std::string& text) override { statuses.push_back(text); }
    bool key_waiting() override { return false; }
};

struct FaultCase {
    ArchiveKind kind;
    const char* fixture;     // below tests/fixtures/archives
    const char* searching;   // the status while the members are read
    const char* problem;     // the message of the fall back; null: listed as far as it goes
};

const FaultCase cases[] = {
    {KIND_ZIP, "zip/bad_directory.zip", "Searching ZIP", "Error in .ZIP file directory - use pkzipfix"},
    {KIND_ZIP, "zip/spanned.zip", "Searching ZIP", ".ZIP file spans multiple media, can't read directory"},
    {KIND_ZIP, "zip/truncated_end.zip", "Searching ZIP", "unable to read .ZIP file"},
    {KIND_LZH, "lzh/bad_checksum.lzh", "Searching LZH", "Error in LHarc file directory"},
    {KIND_LZH, "lzh/truncated.lzh", "Searching LZH", "unable to read Lharced file"},
    {KIND_ARC, "arc/bad_marker.pak", "Searching ARC", nullptr},
    {KIND_ARJ, "arj/bad_member.arj", "Searching ARJ", "Error in ARJ file directory"},
    {KIND_ARJ, "arj/truncated.arj", "Searching ARJ", "unable to read ARJ file"},
    {KIND_ARJ, "arj/bad_main.arj", "Searching ARJ", "invalid ARJ file"},
};

TEST(ArchiveFaults, EachFormatNamesItsReadAndItsFaults) {
    std::set<ArchiveKind> covered;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        covered.insert(c.kind);
        test::TempDrives td;
        td.make_dir("c");
        std::filesystem::copy_file(std::string(DRAV_SOURCE_DIR) + "/tests/fixtures/archives/" + c.fixture,
                                   td.host("c/DAMAGED"));
        ReaderStatus readers;
        const ConfigBlock config = default_config();
        const std::string no_extensions;
        ListingSource source{td.platform(), readers, config, no_extensions};
        PanelState panel;
        panel.archive_kind = c.kind;
        panel.archive_path = "C:\\DAMAGED";
        Recorder feedback;
        ListingResult r = load_listing(source, panel, feedback);

        ASSERT_FALSE(feedback.statuses.empty());
        EXPECT_EQ(feedback.statuses.front(), c.searching);
        if (c.problem) {
            EXPECT_TRUE(r.fell_back);
            EXPECT_EQ(r.problem, c.problem);
            EXPECT_EQ(panel.archive_kind, KIND_DIRECTORY);
        } else {
            EXPECT_FALSE(r.fell_back);
            EXPECT_EQ(panel.archive_kind, c.kind);
            EXPECT_GT(panel.entry_count(), 0);
        }
    }
    for (const ArchiveFormat& f : archive_formats())
        EXPECT_TRUE(covered.count(f.kind)) << f.name << " has no damaged archive here";
}

}  // namespace
}  // namespace drav
