// run_on_marked: the list-file path (one list file, one command, the file
// gone afterwards) and the per-entry loop (Esc, the selection kept), on a
// real archive and real files, with the child programs recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "external/archive_operations.h"
#include "external/run_on_marked.h"
#include "listing/listing.h"
#include "platform/platform.h"
#include "shell/panel_listing.h"
#include "shell/shell_fixture.h"

namespace drav::test {
namespace {

// Fixture for run_on_marked tests: each test builds files or an archive on the fake drives, marks
// panel entries, calls run_on_marked directly and then checks the recorded child programs, their
// working directory and what was left on disk.
class RunOnMarkedTest : public ShellTest {
protected:
    // Children are recorded into processes instead of being started, so a test can check program
    // and arguments, and can look at the disk and working directory from on_process while the
    // "child" runs.
    void SetUp() override { record_processes = true; }

    // Opens C:\BASIC.ZIP (the fixture) in the panel.
    void open_zip() {
        drives.write_file("c/BASIC.ZIP", fixture("zip/basic.zip"));
        start();
        PanelState& p = state().panel;
        // Kind and path are set before load_listing so the listing is read from the archive rather
        // than from the directory; the second assert checks that loading kept the kind.
        p.archive_kind = KIND_ZIP;
        p.archive_path = "C:\\BASIC.ZIP";
        ASSERT_EQ(load_listing(state()), ListingOutcome::Loaded);
        ASSERT_EQ(p.archive_kind, KIND_ZIP);
    }
    static std::string fixture(const std::string& rel) {
        // Read in binary so the archive bytes reach the fake drive unchanged.
        std::ifstream in(std::string(DRAV_SOURCE_DIR) + "/tests/fixtures/archives/" + rel, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void new_archive(const std::string& name) { state().new_archive_name = name; }
    void set_slot(ArchiveKind kind, ArchiverSlot slot, const std::string& text) {
        set_field(state().config.archivers[kind - 1].slots[slot], text);
    }
    // Marks by name through index_of; an unknown name fails the test, though names before it stay
    // marked because ASSERT only leaves this helper.
    void mark(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            int i = index_of(n);
            ASSERT_GE(i, 0) << n;
            state().panel.entries[i].marked = 1;
        }
    }
    // Empty if getcwd fails; inside on_process this is the directory the child would have started
    // in.
    std::string cwd() {
        char buf[4096];
        return getcwd(buf, sizeof buf) ? buf : "";
    }
};

TEST_F(RunOnMarkedTest, MarkedMembersAreExtractedThroughOneListFileInTheTarget) {
    open_zip();
    drives.make_dir("d/OUT");
    set_slot(KIND_ZIP, SLOT_UNARCHIVE_LIST, "lister %a @%");
    mark({"README", "A.TXT", "FILE.TXT"});
    state().copy_target = "D:\\OUT";
    std::string list_seen, dir_seen;
    on_process = [&](const ProcessRequest& r) {
        dir_seen = cwd();
        // The list file has to be read during the run, because it is deleted as soon as the
        // command returns (checked below).
        list_seen = drives.read_file("d/OUT/TMP1.$$$");
        (void)r;
    };
    std::string before = current_directory();
    run_on_marked(state(), copy_operation(), "Copying Files");

    ASSERT_EQ(processes.size(), 1u);
    EXPECT_EQ(processes[0].program, "lister");
    // %a becomes the archive's host path and @% the bare list-file name, which works only because
    // the child runs in the target directory.
    EXPECT_EQ(processes[0].arguments, (std::vector<std::string>{drives.host("c/BASIC.ZIP"), "@TMP1.$$$"}));
    EXPECT_EQ(dir_seen, drives.host("d/OUT"));
    // One line per marked member, in panel order, with the member's path.
    std::string expected;
    for (const DirEntry& e : state().panel.entries)
        if (e.marked) expected += entry_command_name(state().panel, e) + "\n";
    EXPECT_EQ(list_seen, expected);
    // A member inside a subdirectory is written with its full path and forward slashes, not its
    // bare name.
    EXPECT_NE(expected.find("DIR/SUB/FILE.TXT\n"), std::string::npos);
    EXPECT_FALSE(drives.exists("d/OUT/TMP1.$$$"));
    EXPECT_EQ(current_directory(), before);
    // The target is normalized with a trailing separator, so "D:\OUT" becomes "D:\OUT\".
    EXPECT_EQ(state().copy_target, "D:\\OUT\\");
    EXPECT_TRUE(state().flags.reload_pending);
}

TEST_F(RunOnMarkedTest, AnExistingListFileNameIsNeverReused) {
    open_zip();
    drives.make_dir("d/OUT");
    // A list file already in the target must survive the run with its contents untouched.
    drives.write_file("d/OUT/TMP1.$$$", "someone else's");
    set_slot(KIND_ZIP, SLOT_DELETE_LIST, "remover %a @%");
    mark({"README"});
    state().copy_target = "D:\\OUT";
    run_on_marked(state(), copy_operation(), "Copying Files");
    // Copy uses unarchive_list, which is the default here; the list went to TMP2.
    ASSERT_EQ(processes.size(), 1u);
    EXPECT_EQ(drives.read_file("d/OUT/TMP1.$$$"), "someone else's");
    // TMP2 was the one used, and it is removed afterwards just like TMP1 would have been.
    EXPECT_FALSE(drives.exists("d/OUT/TMP2.$$$"));
    std::string all;
    for (const std::string& a : processes[0].arguments) all += a + " ";
    EXPECT_NE(all.find("TMP2.$$$"), std::string::npos) << all;
}

// With the list slot empty, the per-entry loop runs the single-file slot once for each marked
// member.
TEST_F(RunOnMarkedTest, WithoutAListCommandEachMemberIsExtractedAlone) {
    open_zip();
    drives.make_dir("d/OUT");
    set_slot(KIND_ZIP, SLOT_UNARCHIVE_LIST, "");
    set_slot(KIND_ZIP, SLOT_UNARCHIVE_FILE, "one %a %");
    mark({"README", "A.TXT", "FILE.TXT"});
    state().copy_target = "D:\\OUT";
    std::vector<std::string> dirs;
    on_process = [&](const ProcessRequest&) { dirs.push_back(cwd()); };
    int lines_before = state().panel.entry_count();
    run_on_marked(state(), copy_operation(), "Copying Files");

    ASSERT_EQ(processes.size(), 3u);
    std::vector<std::string> members;
    for (const ProcessRequest& r : processes) {
        EXPECT_EQ(r.program, "one");
        ASSERT_EQ(r.arguments.size(), 2u);
        EXPECT_EQ(r.arguments[0], drives.host("c/BASIC.ZIP"));
        members.push_back(r.arguments[1]);
    }
    // Sorted so the check does not depend on the order in which the loop visits the entries.
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<std::string>{"A.TXT", "DIR/SUB/FILE.TXT", "README"}));
    for (const std::string& d : dirs) EXPECT_EQ(d, drives.host("d/OUT"));
    // The panel keeps its entries during the run, and every mark is cleared afterwards.
    EXPECT_EQ(state().panel.entry_count(), lines_before);
    EXPECT_EQ(count_marked(state().panel), 0);
}

TEST_F(RunOnMarkedTest, ANameWithALineBreakIsNeverWrittenToAListFile) {
    drives.write_file("c/plain.txt", "x");
    drives.write_file("c/two\nlines.txt", "x");
    start();
    new_archive("C:\\NEW.ZIP");
    set_slot(KIND_ZIP, SLOT_ARCHIVE_LIST, "lister %a @%");
    set_slot(KIND_ZIP, SLOT_ARCHIVE_FILE, "adder %a %");
    mark({"plain.txt", "two\nlines.txt"});
    run_on_marked(state(), add_to_archive_operation(KIND_ZIP), "Archiving Files");
    // One name with a line break makes the list slot unused for the whole selection: both entries,
    // the plain one too, go through the single-file slot.
    ASSERT_EQ(processes.size(), 2u);
    std::vector<std::string> added;
    for (const ProcessRequest& r : processes) {
        EXPECT_EQ(r.program, "adder");
        added.push_back(r.arguments.back());
    }
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::string>{"plain.txt", "two\nlines.txt"}));
}

TEST_F(RunOnMarkedTest, ArchiveListTakesTheNewArchiveName) {
    drives.write_file("c/a.txt", "x");
    drives.write_file("c/b.txt", "x");
    start();
    new_archive("C:\\NEW.ZIP");
    set_slot(KIND_ZIP, SLOT_ARCHIVE_LIST, "lister %a @%");
    mark({"a.txt", "b.txt"});
    std::string list_seen;
    // For archiving, the list file is made in the panel's own directory, C:, and %a takes the new
    // archive's name.
    on_process = [&](const ProcessRequest&) { list_seen = drives.read_file("c/TMP1.$$$"); };
    run_on_marked(state(), add_to_archive_operation(KIND_ZIP), "Archiving Files");
    ASSERT_EQ(processes.size(), 1u);
    EXPECT_EQ(processes[0].arguments, (std::vector<std::string>{drives.host("c/NEW.ZIP"), "@TMP1.$$$"}));
    // In panel order (the sort order decides it).
    std::string expected;
    for (const DirEntry& e : state().panel.entries)
        if (e.name() == "a.txt" || e.name() == "b.txt") expected += std::string(e.name()) + "\n";
    EXPECT_EQ(list_seen, expected);
    EXPECT_FALSE(drives.exists("c/TMP1.$$$"));
}

TEST_F(RunOnMarkedTest, DeletingMarkedEntriesAboveTheCursorKeepsTheCursorOnItsEntry) {
    for (const char* n : {"a1", "a2", "a3", "a4", "a5", "a6"}) drives.write_file(std::string("c/") + n, "x");
    start();
    ASSERT_EQ(select_by_name(state().panel, "a5"), 1);
    mark({"a1", "a3"});
    // The operation reports 1 for a successful delete and 0 otherwise.
    EntryOperation remove{EntryOperationKind::other, KIND_DIRECTORY, [](AppState& app, const std::string& name) {
                              return app.platform.delete_file(name) == 0 ? 1 : 0;
                          }};
    run_on_marked(state(), remove, "Deleting Files");
    EXPECT_FALSE(drives.exists("c/a1"));
    EXPECT_FALSE(drives.exists("c/a3"));
    // The cursor follows its entry by name; after two entries above it are removed, it is still on
    // a5 and not on the same row.
    EXPECT_EQ(selected_name(), "a5");
}

TEST_F(RunOnMarkedTest, EscStopsBeforeTheNextEntryAfterTheCurrentOneIsDone) {
    for (const char* n : {"a1", "a2", "a3"}) drives.write_file(std::string("c/") + n, "x");
    start();
    mark({"a1", "a2", "a3"});
    std::vector<std::string> done;
    bool box_shown = false;
    EntryOperation op{EntryOperationKind::other, KIND_DIRECTORY, [&](AppState&, const std::string& name) {
                          done.push_back(name);
                          // The Esc is queued while the first entry is handled, so the check
                          // before the next entry sees it.
                          console.push_key(KEY_ESC);  // typed while the first entry is worked on
                          return 0;
                      }};
    // The box waits for a key: given once it shows.
    on_idle = [&] {
        // Rows 1 to 25 are searched on each idle turn, and box_shown makes sure Enter is pushed
        // only once, to close the "operation aborted" box.
        for (int r = 1; r <= 25 && !box_shown; ++r) {
            if (row(r).find("operation aborted") == std::string::npos) continue;
            box_shown = true;
            console.push_key(KEY_ENTER);
        }
    };
    run_on_marked(state(), op, "Working");
    EXPECT_TRUE(box_shown);
    EXPECT_EQ(done, std::vector<std::string>{"a1"});
    // The abort request is cleared once the loop stops, so it does not carry over into the next
    // operation.
    EXPECT_FALSE(state().process.abort_requested);
}

}  // namespace
}  // namespace drav::test
