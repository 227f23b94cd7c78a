#include <gtest/gtest.h>

#include "listing/display_text.h"
#include "listing/listing.h"
#include "shell/app_state.h"
#include "shell/status_text.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

// The text between two marks of a line ("" when either is missing).
std::string between(const std::string& text, const std::string& before, const std::string& after) {
    size_t start = text.find(before);
    if (start == std::string::npos) return "";
    start += before.size();
    size_t end = text.find(after, start);
    return end == std::string::npos ? "" : text.substr(start, end - start);
}

// Whether a figure ("123", "78653M") is a true value of bytes: all the
// digits, or the whole number of units the bytes hold (rounded down, and
// never 0 units of a value that has bytes).
bool true_figure(const std::string& figure, uint64_t bytes) {
    if (figure.empty()) return false;
    static const std::string units = "KMGTPE";
    size_t unit = units.find(figure.back());
    std::string digits = unit == std::string::npos ? figure : figure.substr(0, figure.size() - 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    uint64_t value = std::stoull(digits);
    if (unit == std::string::npos) return value == bytes;
    return value != 0 && value == bytes >> (10 * (unit + 1));
}

const uint64_t figures[] = {0,
                            1,
                            99999,
                            100000,
                            99999999,
                            123456789,
                            84582625280ull,        // 78 GB
                            216600000000000ull,    // 197 TB of sparse files
                            1ull << 50,            // a petabyte
                            1ull << 60,            // an exabyte
                            UINT64_MAX};

// From nothing to exabytes, for the file total and the free space: every
// figure is a true value, all its digits where the row has room, never
// reaching the status corner; and a free-space figure too long for the row
// has one short form whatever the directory holds.
TEST(BottomLine, FiguresFromZeroToExabytesStayTrueAndOutOfTheCorner) {
    test::TempDrives td;
    AppState app(td.platform());
    struct Counts {
        int files, directories;
    } counts[] = {{0, 0}, {1, 1}, {3, 3}, {12345, 999}};
    for (const Counts& n : counts) {
        app.panel.file_count = n.files;
        app.panel.directory_count = n.directories;
        for (uint64_t total : figures) {
            app.panel.entries.resize(2);
            app.panel.entries[0].size = total / 2;
            app.panel.entries[1].size = total - total / 2;
            for (uint64_t free_space : figures) {
                if (free_space > static_cast<uint64_t>(INT64_MAX)) continue;  // the platform's figure is signed
                std::string text = plain_text(bottom_line(app.panel, static_cast<long long>(free_space)));
                SCOPED_TRACE(text);
                EXPECT_LE(text.size(), static_cast<size_t>(STATUS_CORNER_COLUMN - 2));
                std::string total_text = between(text, " in ", " bytes ");
                std::string free_text = between(text, "dirs ", " bytes free");
                if (free_text.empty()) free_text = between(text, "dir ", " bytes free");
                EXPECT_TRUE(true_figure(total_text, total)) << total_text;
                EXPECT_TRUE(true_figure(free_text, free_space)) << free_text;
                std::string exact = std::to_string(free_space);
                if (n.files < 1000 && free_text != exact) {
                    EXPECT_EQ(free_text, short_figure(free_space));  // one unit for one value
                }
                if (text.size() + std::to_string(total).size() - total_text.size() + exact.size() -
                        free_text.size() <= static_cast<size_t>(STATUS_CORNER_COLUMN - 2)) {
                    EXPECT_EQ(total_text, std::to_string(total));  // room for every digit
                    EXPECT_EQ(free_text, exact);
                }
            }
        }
    }
}

TEST(BottomLine, ArchiveFiguresStayTrueAndOutOfTheCorner) {
    test::TempDrives td;
    AppState app(td.platform());
    app.panel.archive_kind = KIND_ZIP;
    app.panel.file_count = 123;
    for (uint64_t total : figures) {
        app.panel.entries.resize(2);
        app.panel.entries[0].size = total / 2;
        app.panel.entries[1].size = total - total / 2;
        for (uint64_t size : figures) {
            app.panel.archive_size = size;
            std::string text = plain_text(bottom_line(app.panel, 0));
            SCOPED_TRACE(text);
            EXPECT_LE(text.size(), static_cast<size_t>(STATUS_CORNER_COLUMN - 2));
            EXPECT_TRUE(true_figure(between(text, " in ", " bytes "), total));
            EXPECT_TRUE(true_figure(between(text, "zip file size: ", " bytes"), size));
        }
    }
}

// Two members of 2^63 bytes hold 2^64 bytes: the total stops at the largest
// count instead of wrapping to 0.
TEST(BottomLine, TotalsDoNotWrap) {
    test::TempDrives td;
    AppState app(td.platform());
    app.panel.archive_kind = KIND_ZIP;
    app.panel.file_count = 2;
    app.panel.entries.resize(2);
    for (DirEntry& e : app.panel.entries) {
        e.size = 1ull << 63;
        e.marked = 1;
    }
    EXPECT_EQ(total_bytes(app.panel), UINT64_MAX);
    EXPECT_EQ(marked_bytes(app.panel), UINT64_MAX);
    std::string text = plain_text(bottom_line(app.panel, 0));
    EXPECT_EQ(between(text, " in ", " bytes "), "16383P") << text;
}

}  // namespace
}  // namespace drav
