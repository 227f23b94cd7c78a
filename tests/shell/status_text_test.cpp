#include <gtest/gtest.h>

#include "shell/app_state.h"
#include "shell/status_text.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

// The bottom line keeps at least one blank before the status corner at
// column 56: a free-space figure too long for the row is given in units.
TEST(BottomLine, FreeSpaceFitsBeforeTheStatusCorner) {
    test::TempDrives td;
    AppState app(td.platform());
    app.panel.file_count = 3;
    app.panel.directory_count = 3;
    app.panel.entries.resize(1);
    app.panel.entries[0].size = 50201;  // "  3 files in 50201 bytes  3 dirs " leaves 10 columns
    struct Case {
        long long free_space;
        const char* figure;
    } cases[] = {
        {123456789, "123456789 bytes free"},           // fits as it is
        {82473930752LL, "80540948K bytes free"},       // 11 digits do not
        {1LL << 50, "1048576G bytes free"},
        {-1, "0 bytes free"},
    };
    for (const Case& c : cases) {
        std::string text = plain_text(bottom_line(app, c.free_space));
        EXPECT_LT(text.size(), static_cast<size_t>(STATUS_CORNER_COLUMN - 1)) << text;
        EXPECT_NE(text.find(c.figure), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace drav
