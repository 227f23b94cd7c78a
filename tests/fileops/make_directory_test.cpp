// New directory: the prompt, the full path it gives, its failure message and
// the selection landing on the new directory.
#include "fileops/file_commands.h"
#include "fileops/make_directory.h"
#include "listing/listing.h"
#include "fileops_fixture.h"

namespace drav::test {
namespace {

// make_directory gives the full path built from "C:\\DOCS", a backslash and the typed name; the
// "Reports" typed above answers the prompt this call opens.
TEST_F(FileopsTest, MakeDirectoryGivesTheFullPathOrNothing) {
    drives.make_dir("c/DOCS");
    drives.write_file("c/DOCS/FILE.TXT");
    begin();
    type("Reports");
    EXPECT_EQ(make_directory(state(), "C:\\DOCS"), std::optional<std::string>("C:\\DOCS\\Reports"));
    EXPECT_TRUE(shown("Call new directory what?"));
    EXPECT_TRUE(drives.exists("c/DOCS/Reports"));

    // Every refused answer runs against "C:\\DOCS\\" with a trailing separator, and each must give
    // nullopt; answers ended with Enter give exactly one fixed error box, Esc gives none.
    struct Case {
        const char* typed;
        bool enter;
    } const refused[] = {{"reports", true},    // exists (the names differ only in case)
                         {"FILE.TXT", true},   // a file of that name
                         {"NO\\SUCH\\DIR", true},
                         {"", true},
                         {"Esc", false}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        // Clears the boxes and rows of the previous case, so the count of one holds for each case
        // alone.
        forget();
        type(c.typed, c.enter ? KEY_ENTER : KEY_ESC);
        EXPECT_EQ(make_directory(state(), "C:\\DOCS\\"), std::nullopt);
        if (c.enter) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "unable to make directory");
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
    EXPECT_FALSE(drives.exists("c/DOCS/Esc"));
}

TEST_F(FileopsTest, MakeDirectoryCommandSelectsTheNewDirectory) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "Z.TXT"}) drives.write_file(std::string("c/") + name);
    begin();
    key(alt_digit(1));  // by name
    ASSERT_EQ(select_by_name(state().panel, "A.TXT"), 1);
    // Alt+K is pushed straight onto the console and the name is typed after it; both wait in the
    // queue until keys runs the shell.
    console.push_key(alt_letter('K'));
    type("New");
    keys({});
    EXPECT_TRUE(drives.exists("c/New"));
    EXPECT_EQ(selected_name(), "New");
}

TEST_F(FileopsTest, MakeDirectoryDoesNothingInsideAnArchive) {
    begin();
    // Marking the panel as showing a ZIP archive is enough for the command to return StayOpen; the
    // check below accepts either no recorded rows or rows without the prompt.
    state().panel.archive_kind = KIND_ZIP;
    EXPECT_EQ(make_directory_command(state()), MenuResult::StayOpen);
    EXPECT_TRUE(rows_seen.empty() || !shown("Call new directory what?"));
}

}  // namespace
}  // namespace drav::test
