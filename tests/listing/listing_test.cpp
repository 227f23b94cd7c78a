/*
 * Drives load_listing through a whole AppState on temporary drives, with the fixture catching
 * error boxes and status messages in vectors. The tests cover the entries a load makes (synthetic
 * dot entries, hidden files, descriptions, colours and lower-cased lines), the fall back from an
 * archive that cannot be listed, and the ways a load stops early: a key, a quit request or running
 * out of memory. The panel helpers for selecting by name and for counting marked entries are
 * checked on loaded listings too.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "archives/wildcard.h"
#include "listing/listing.h"
#include "listing/listing_line.h"
#include "platform/fake/fake_platform.h"
#include "shell/app_state.h"
#include "shell/panel_listing.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

// Every test starts from an empty temporary drive C: and an application whose UI callbacks only
// record what they are given.
struct Listing : ::testing::Test {
    TempDrives td;
    AppState app{td.platform()};
    std::vector<std::string> errors;
    std::vector<std::string> messages;

    Listing() {
        app.ui.error_box = [this](const std::string& m) { errors.push_back(m); };
        app.ui.show_status_message = [this](const std::string& m) { messages.push_back(m); };
        // Each test turns on any option it needs with set_option after this.
        app.config.option_flags = 0;  // upper/lower case as stored, hidden files hidden
        app.config.sort_method = 1;
    }
    // Names of the loaded entries in panel order, for comparing whole listings at once.
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const DirEntry& e : app.panel.entries) n.emplace_back(e.name());
        return n;
    }
    // First entry with exactly this name (case counts), or null when the load left it out.
    const DirEntry* entry(const std::string& name) const {
        for (const DirEntry& e : app.panel.entries)
            if (e.name() == name) return &e;
        return nullptr;
    }
};

// A directory search that runs out of memory part-way.
class ExhaustedPlatform : public FakePlatform {
public:
    using FakePlatform::FakePlatform;
    // The first two find_next calls pass through; the third throws part-way through the search, so
    // the load fails after it has already begun collecting entries.
    int find_next(DosFindRecord& rec) override {
        if (++delivered > 2) throw std::bad_alloc();
        return FakePlatform::find_next(rec);
    }
    // Counts find_next calls over the platform's whole life, so a second search fails at once.
    int delivered = 0;
};

// Running out of memory while loading: the report, the installed listing
// stays whole, and the program is asked to end with exit status 1 (no
// exception leaves the load).
TEST_F(Listing, OutOfMemoryWhileLoadingReportsAndEndsWithStatusOne) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) td.write_file(std::string("c/") + name, "x");
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    const std::vector<std::string> before = names();
    // The failing platform wraps the same drives, and low starts from a copy of the listing loaded
    // above, so the check below can tell whether that listing was kept.
    ExhaustedPlatform exhausted(td.platform());
    AppState low{exhausted};
    low.config = app.config;
    low.panel = app.panel;
    int reports = 0;
    low.ui.report_out_of_memory = [&] { ++reports; };
    // The failure is reported through the callback and the quit request, not through the outcome
    // or an exception.
    EXPECT_EQ(load_listing(low), ListingOutcome::Loaded);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(low.process.quit_requested);
    EXPECT_EQ(low.process.exit_status, 1);
    EXPECT_EQ(low.process.end_message, "Out Of Memory");
    std::vector<std::string> after;
    for (const DirEntry& e : low.panel.entries) after.emplace_back(e.name());
    EXPECT_EQ(after, before);
    EXPECT_EQ(load_listing(low), ListingOutcome::Loaded);  // an ending program loads nothing more
    EXPECT_EQ(reports, 1);
}

TEST_F(Listing, RootGetsTheSyntheticEntrySubdirectoriesTheirDots) {
    td.write_file("c/ONE.TXT", "12345");
    td.make_dir("c/SUB");
    app.panel.panel_list.page = 37;  // the panel's height on a tall terminal
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    // The root gets a synthetic "." entry; directories come before files, so "." and SUB precede
    // ONE.TXT.
    EXPECT_EQ(names(), (std::vector<std::string>{".", "SUB", "ONE.TXT"}));
    EXPECT_EQ(app.panel.entries[0].description(), "root directory");
    EXPECT_EQ(app.panel.entries[0].date, 0);
    EXPECT_EQ(app.panel.file_count, 1);
    // Both "." and SUB count as directories; only ONE.TXT counts as a file, and its five bytes are
    // the total.
    EXPECT_EQ(app.panel.directory_count, 2);
    EXPECT_EQ(total_bytes(app.panel), 5u);
    // last is the index of the final entry: three entries give 2.
    EXPECT_EQ(app.panel.panel_list.last, 2);
    EXPECT_EQ(app.panel.panel_list.page, 37);  // a new listing keeps the panel's page

    ASSERT_EQ(app.platform.change_directory("SUB"), 0);
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    // An empty subdirectory lists only its two dot entries.
    EXPECT_EQ(names(), (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(app.panel.entries[0].description(), "current directory");
    EXPECT_EQ(app.panel.entries[1].description(), "parent directory");
    EXPECT_EQ(messages.back(), "");  // the status corner is given back
}

TEST_F(Listing, HiddenFilesFollowTheOptionAndDescriptionsAttach) {
    td.write_file("c/.profile", "p");
    td.write_file("c/SHOWN.TXT", "s");
    td.write_file("c/descript.ion", "shown.txt " + std::string(35, 'd') + "\r\n.profile dot\r\n");
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    // With option_flags zero, hidden files are left out, and a dotfile counts as hidden.
    EXPECT_EQ(entry(".profile"), nullptr);
    ASSERT_NE(entry("SHOWN.TXT"), nullptr);
    // The description line holds 35 characters, but a listing entry keeps only 30.
    EXPECT_EQ(entry("SHOWN.TXT")->description(), std::string(30, 'd'));  // shown cut to 30

    app.config.set_option(OPT_SHOW_HIDDEN, true);
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    ASSERT_NE(entry(".profile"), nullptr);
    EXPECT_TRUE(entry(".profile")->attributes & ATTR_HIDDEN);
    EXPECT_EQ(entry(".profile")->description(), "dot");
}

// DOS tools wrote DESCRIPT.ION in code page 437; DRAV writes UTF-8. Both
// show their letters (the CP437 line used to show "R¿sum¿").
TEST_F(Listing, DescriptionsWrittenByDosToolsShowTheirLetters) {
    td.write_file("c/A.TXT", "a");
    td.write_file("c/B.TXT", "b");
    td.write_file("c/C.TXT", "c");
    // One line in CP437 bytes, one in UTF-8, and one of 29 CP437 bytes that becomes 58 bytes once
    // converted.
    td.write_file("c/descript.ion", "a.txt R\x82sum\x82 \x9A\r\n"  // Résumé Ü in CP437
                                    "b.txt R\xC3\xA9sum\xC3\xA9\r\n"  // Résumé in UTF-8
                                    "c.txt " + std::string(29, '\x82') + "\r\n");  // 29 letters, twice the bytes in UTF-8
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    ASSERT_NE(entry("A.TXT"), nullptr);
    EXPECT_EQ(entry("A.TXT")->description(), "R\xC3\xA9sum\xC3\xA9 \xC3\x9C");
    EXPECT_EQ(entry("B.TXT")->description(), "R\xC3\xA9sum\xC3\xA9");
    std::string eacute;
    for (int i = 0; i < 29; ++i) eacute += "\xC3\xA9";
    // All 29 letters stay, since the 30 limit counts letters, not the 58 bytes.
    EXPECT_EQ(entry("C.TXT")->description(), eacute);
    // The entry's index comes from its pointer's distance from the start of the entries.
    std::string line = listing_line(app.panel, static_cast<int>(entry("A.TXT") - app.panel.entries.data()));
    // The drawn line holds the display's single-byte cells, not the UTF-8 the entry stores.
    EXPECT_NE(line.find("R\x82sum\x82 \x9A"), std::string::npos) << line;  // the screen's cells
}

TEST_F(Listing, LinesAndColoursFollowTheConfiguration) {
    td.write_file("c/README.TXT", "");
    td.write_file("c/SETUP.EXE", "");
    td.write_file("c/DATA.Z01", "");
    td.write_file("c/run.sh", "#!/bin/sh\n");
    chmod(td.host("c/run.sh").c_str(), 0755);
    td.make_dir("c/DIR");
    app.config.set_option(OPT_LOWER_CASE_NAMES, true);
    // The extension-command patterns; README.TXT matches them and so takes the program colour.
    app.process.extension_patterns = "*.TXT ";
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    const ConfigBlock& c = app.config;
    EXPECT_EQ(entry("DIR")->display_attribute, c.colours[COLOUR_DIRECTORY]);
    EXPECT_EQ(entry("SETUP.EXE")->display_attribute, c.colours[COLOUR_PROGRAM]);
    EXPECT_EQ(entry("README.TXT")->display_attribute, c.colours[COLOUR_PROGRAM]);  // extension command
    EXPECT_EQ(entry("DATA.Z01")->display_attribute, c.colours[COLOUR_ARCHIVE]);
    EXPECT_EQ(entry("run.sh")->display_attribute, c.colours[COLOUR_PROGRAM]);  // executable on the host
    for (size_t i = 0; i < app.panel.entries.size(); ++i) {
        if (app.panel.entries[i].name() == "README.TXT") {
            // The lower-case option lowers file names in the drawn line but leaves directory names
            // as stored.
            EXPECT_EQ(listing_line(app.panel, i).substr(0, 13), "readme  .txt ");
        }
        if (app.panel.entries[i].name() == "DIR") {
            EXPECT_EQ(listing_line(app.panel, i).substr(0, 13), "DIR          ");
        }
    }
}

TEST_F(Listing, ColoursAgreeWithThePatternListsForEveryKindOfList) {
    // The default lists are all "*.EXT" patterns; a list with another shape
    // ("DATA*.TXT") must give the same answers name by name.
    const char* names[] = {"a.b.zip", "X.Z01", "X.Z1", "README", "setup.exe", "DATA1.TXT", "DATA1.ZIP.OLD",
                           "other.txt", "x.arj", "y.lzh"};
    // Names that test multi-dot extensions, numbered extensions, a name with no dot and names a
    // DATA*.TXT pattern matches or nearly matches.
    for (const char* n : names) td.write_file(std::string("c/") + n);
    // Many extensions, most of them sharing their slot of the remembered
    // answers with others: short and long, same letters in another case or
    // length, eight bytes exactly and longer.
    const char* shapes[] = {"Z%02d", "z%02d", "E%d", "ZIP%d", "X%dYZ", "%dABCDEFG", "LONGEXT%d9"};
    for (int i = 0; i < 420; ++i) {
        char ext[32];
        // The shape cycles with i % 7 and the number is i / 7 (0 to 59); i = 15 uses "z%02d" with
        // 2, giving m15.z02.
        std::snprintf(ext, sizeof ext, shapes[i % 7], i / 7);
        td.write_file("c/m" + std::to_string(i) + "." + ext);
    }
    // Near misses of ZIP and EXE in length or case, plus a name with an empty extension.
    for (const char* n : {"a.ZIP", "b.zip", "c.ZI", "d.EXE", "e.EX", "f.EXEE", "g."}) td.write_file(std::string("c/") + n);
    // The first list holds only *.EXT patterns, the second adds one that is not an extension test.
    for (const char* extra_aliases : {"*.ARJ", "*.ARJ DATA*.TXT"}) {
        // archivers is indexed by kind minus one.
        set_field(app.config.archivers[KIND_ARJ - 1].slots[SLOT_ALIASES], extra_aliases);
        ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
        for (const DirEntry& e : app.panel.entries) {
            if (e.attributes & ATTR_DIRECTORY) continue;
            // Program patterns are tried first, then each archiver's aliases in kind order;
            // anything else gets the plain colour.
            uint16_t expected = app.config.colours[COLOUR_OTHER];
            if (pattern_list_match(e.name(), program_patterns()))
                expected = app.config.colours[COLOUR_PROGRAM];
            else
                for (int k = KIND_ZIP; k <= KIND_ARJ; ++k)
                    if (pattern_list_match(e.name(), app.config.aliases(k))) {
                        expected = app.config.colours[COLOUR_ARCHIVE];
                        break;
                    }
            EXPECT_EQ(e.display_attribute, expected) << e.name() << " with " << extra_aliases;
            // The colour stored at load time must equal a fresh computation for the same entry.
            EXPECT_EQ(type_attribute(app.config, app.process.extension_patterns, e), expected) << e.name();
        }
    }
}

TEST_F(Listing, SelectByNameIsExactAndScrollsIntoView) {
    for (int i = 0; i < 40; ++i) td.write_file("c/F" + std::to_string(100 + i) + ".TXT");
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    PanelState& panel = app.panel;
    // 1 when an entry matches exactly, 0 when none does; the selection stays put on a miss.
    EXPECT_EQ(select_by_name(panel, "F130.TXT"), 1);
    EXPECT_EQ(panel.entries[panel.panel_list.selected].name(), "F130.TXT");
    EXPECT_EQ(panel.panel_list.top, panel.panel_list.selected);  // became the first visible row
    EXPECT_EQ(select_by_name(panel, "f101.txt"), 0);             // a different case finds nothing
    EXPECT_EQ(panel.entries[panel.panel_list.selected].name(), "F130.TXT");
    EXPECT_EQ(select_by_name(panel, "F100.TXT"), 1);
    EXPECT_EQ(panel.panel_list.top, panel.panel_list.selected);  // scrolled back up to it
}

TEST_F(Listing, MarkedCountsAndSums) {
    td.write_file("c/A", std::string(100, 'a'));
    td.write_file("c/B", std::string(200, 'b'));
    td.write_file("c/C", std::string(300, 'c'));
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    // Only files are marked, leaving out the synthetic "." entry: 100 + 200 + 300 gives 600.
    for (DirEntry& e : app.panel.entries)
        if (!(e.attributes & ATTR_DIRECTORY)) e.marked = 1;
    EXPECT_EQ(count_marked(app.panel), 3);
    EXPECT_EQ(marked_bytes(app.panel), 600u);
}

TEST_F(Listing, MissingOrUnreadableArchiveFallsBackToTheDirectory) {
    td.write_file("c/HERE.TXT");
    // An archive that does not exist gives one error box naming the path, then the plain directory
    // listing.
    app.panel.archive_kind = KIND_ZIP;
    app.panel.archive_path = "C:\\GONE.ZIP";
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "error finding C:\\GONE.ZIP");
    EXPECT_EQ(app.panel.archive_kind, KIND_DIRECTORY);
    EXPECT_NE(entry("HERE.TXT"), nullptr);

    errors.clear();
    td.write_file("c/BAD.ZIP", "this is not a zip archive at all");
    app.panel.archive_kind = KIND_ZIP;
    app.panel.archive_path = "C:\\BAD.ZIP";
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    ASSERT_EQ(errors.size(), 1u);
    // A file that exists but is not a ZIP archive gives the format's own message instead.
    EXPECT_EQ(errors[0], "Invalid .ZIP file");
    EXPECT_EQ(app.panel.archive_kind, KIND_DIRECTORY);
    EXPECT_NE(entry("BAD.ZIP"), nullptr);
}

TEST_F(Listing, UnknownKindListsTheDirectory) {
    td.write_file("c/HERE.TXT");
    // A kind value outside the known ones is treated as a plain directory.
    app.panel.archive_kind = static_cast<ArchiveKind>(9);
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    EXPECT_EQ(app.panel.archive_kind, KIND_DIRECTORY);
    EXPECT_NE(entry("HERE.TXT"), nullptr);
}

TEST_F(Listing, InterruptedLoadKeepsTheOldListing) {
    td.write_file("c/OLD.TXT");
    ASSERT_EQ(load_listing(app), ListingOutcome::Loaded);
    td.write_file("c/NEW.TXT");
    // A key always waits, so an interruptible load stops at its first check for one.
    app.ui.key_waiting = [] { return true; };
    EXPECT_EQ(load_listing(app, true), ListingOutcome::Interrupted);
    // The stopped load leaves a reload pending and keeps the previous entries.
    EXPECT_TRUE(app.flags.reload_pending);
    EXPECT_EQ(messages.back(), "interrupted");
    EXPECT_EQ(entry("NEW.TXT"), nullptr);
    EXPECT_EQ(load_listing(app, false), ListingOutcome::Loaded);  // not interruptible: the key is ignored
    EXPECT_NE(entry("NEW.TXT"), nullptr);
}

TEST_F(Listing, LeaveFlagsStopLoading) {
    td.write_file("c/A.TXT");
    // A quit requested before the load leaves the panel as it was, here empty.
    app.process.quit_requested = true;
    EXPECT_EQ(load_listing(app), ListingOutcome::Loaded);
    EXPECT_TRUE(app.panel.entries.empty());
}

}  // namespace
}  // namespace drav
