// The Find command in the running shell (headless console): hits shown in
// the panel, resuming from the nested main loop, giving up, Esc between
// entries, leaving the program from a hit, the archive questions and the
// damaged-ZIP report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find/find_drive.h"
#include "shell/app_state.h"
#include "shell/shell_fixture.h"

namespace drav {
namespace {

// What the panel shows: the place and the selected entry.
struct Place {
    ArchiveKind kind;
    std::string where;  // the directory, or the archive
    std::string selected;
    bool operator==(const Place& o) const { return kind == o.kind && where == o.where && selected == o.selected; }
};
std::ostream& operator<<(std::ostream& os, const Place& p) {
    return os << "{" << p.kind << " " << p.where << " " << p.selected << "}";
}

const KeyCode ALT_F = alt_letter('F');

class FindFilesTest : public test::ShellTest {
protected:
    void SetUp() override {
        test::make_find_drive(drives);
        drives.write_file("c/DOCS/DATA.BIN", "plain");
        start();
        // The places a search shows, and every screen text it shows on its way.
        on_idle = [this] {
            if (!state().find.find_in_progress) return;
            const PanelState& p = state().panel;
            Place now{p.archive_kind, p.archive_kind ? p.archive_path : current_directory(), selected_name()};
            if (places.empty() || !(places.back() == now)) places.push_back(now);
        };
        console.on_flush = [this] {
            for (int r = 0; r < 25; ++r) screens += console.text_at(r, 0, 79) + "\n";
        };
    }
    // Types a pattern into "find what?" after Alt+F.
    std::vector<KeyCode> find(const std::string& pattern) {
        std::vector<KeyCode> k{ALT_F};
        for (char c : pattern) k.push_back(static_cast<unsigned char>(c));
        k.push_back(KEY_ENTER);
        return k;
    }
    static std::vector<KeyCode> plus(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Scripts the keys so that each arrives only when the shell waits for
    // input (a key typed ahead is dropped by the walk, as Esc is taken), then
    // runs the main loop and leaves it with Quit.
    void run(const std::vector<KeyCode>& codes) {
        type(codes);
        type({alt_letter('Q')});
        main_loop(state());
    }
    void type(const std::vector<KeyCode>& codes) {
        for (KeyCode k : codes) {
            console.push_delay(10);
            console.push_key(k);
        }
    }
    bool shown(const std::string& text) const { return screens.find(text) != std::string::npos; }

    std::vector<Place> places;
    std::string screens;
};

TEST_F(FindFilesTest, PlainHitThenArchiveHitsKindByKind) {
    run(plus(find("DATA.BIN"), {
        ALT_F, 'Y',       // continue: the plain walk ends; "Search ZIP files?" yes
        'Y', ALT_F, 'Y',  // the ZIP hit; continue (the damaged ZIP follows)
        'Y', ALT_F, 'Y',  // "Search LZH files?" yes; the LZH hit; continue
        'N',              // "Search ARC/PAK files?" no
        'Y', ALT_F, 'Y',  // "Search ARJ files?" yes; the ARJ hit; continue
        KEY_ENTER,        // "no more files found"
    }));
    EXPECT_EQ(places, (std::vector<Place>{
                          {KIND_DIRECTORY, "C:\\DOCS", "DATA.BIN"},
                          {KIND_ZIP, "C:\\ARCH\\BASIC.ZIP", "DATA.BIN"},
                          {KIND_LZH, "C:\\ARCH\\LEVEL1.LZH", "DATA.BIN"},
                          {KIND_ARJ, "C:\\ARCH\\BASIC.ARJ", "DATA.BIN"},
                      }));
    EXPECT_TRUE(shown("Press <Esc> to abort search"));
    EXPECT_TRUE(shown("Found It!"));
    EXPECT_TRUE(shown("continue search of DATA.BIN?"));
    EXPECT_TRUE(shown("Search ZIP files?"));
    EXPECT_FALSE(shown("files??"));
    EXPECT_TRUE(shown("C:\\ARCH\\BROKEN.ZIP has errors!"));
    EXPECT_FALSE(shown("BASIC.ZIP has errors!"));
    EXPECT_TRUE(shown("no more files found"));
    EXPECT_FALSE(state().find.find_in_progress);
    // The last hit stays on show.
    EXPECT_EQ(state().panel.archive_kind, KIND_ARJ);
    EXPECT_EQ(selected_name(), "DATA.BIN");
}

TEST_F(FindFilesTest, GivingUpBringsAFreshPromptAndNothingFoundSaysSo) {
    // No: a fresh "find what?" (without Alt+F); nothing found, no archive kind searched.
    std::vector<KeyCode> again = find("NOTHING");
    again.erase(again.begin());
    run(plus(plus(find("README"), {ALT_F, 'N'}), plus(again, {'N', 'N', 'N', 'N', KEY_ENTER})));
    EXPECT_EQ(places, (std::vector<Place>{{KIND_DIRECTORY, "C:\\", "README"}}));
    EXPECT_TRUE(shown("no files found"));
    EXPECT_FALSE(state().find.find_in_progress);
}

TEST_F(FindFilesTest, DirectoriesLeftOutForTheLengthOfTheirPathAreReported) {
    test::DeepChain chain(drives.host("c/DOCS"), "DEEP.TXT");
    run(plus(find("DEEP.TXT"), {'N', 'N', 'N', 'N', KEY_ENTER, KEY_ENTER}));
    EXPECT_TRUE(shown("1 directory not searched: path too long"));
    EXPECT_TRUE(shown("no files found"));
    EXPECT_FALSE(state().find.find_in_progress);
}

TEST_F(FindFilesTest, EscBetweenEntriesSuspendsAndTheWalkGoesOn) {
    // The Esc waits when the walk begins: the first entry sees it.
    type(find("README"));
    console.push_key(KEY_ESC);
    run({ALT_F, 'Y', ALT_F, 'Y', ALT_F, 'N', KEY_ESC});
    ASSERT_GE(places.size(), 3u);
    EXPECT_EQ(places[0].where, "C:\\");  // suspended where the panel was
    EXPECT_EQ(places[1], (Place{KIND_DIRECTORY, "C:\\", "README"}));
    EXPECT_EQ(places[2], (Place{KIND_DIRECTORY, "C:\\DOCS", "README"}));
    EXPECT_FALSE(state().find.find_in_progress);
}

TEST_F(FindFilesTest, ExitInsideTheNestedLoopEndsTheProgramFromTheStartDirectory) {
    app.reset();
    start({}, "c/DOCS");
    type(find("README"));
    type({alt_letter('X')});
    EXPECT_EQ(main_loop(state()), LoopEnd::Left);
    EXPECT_EQ(places.back(), (Place{KIND_DIRECTORY, "C:\\", "README"}));
    EXPECT_FALSE(state().find.find_in_progress);
    EXPECT_TRUE(state().process.exit_requested);
    EXPECT_EQ(current_directory(), "C:\\DOCS");
}

TEST_F(FindFilesTest, WithVerifyOffEveryKindIsSearchedWithoutQuestions) {
    run(plus({alt_letter('T')}, plus(find("A.TXT"), {ALT_F, ALT_F, ALT_F, ALT_F, KEY_ENTER})));
    EXPECT_EQ(places, (std::vector<Place>{
                          {KIND_ZIP, "C:\\ARCH\\BASIC.ZIP", "A.TXT"},
                          {KIND_LZH, "C:\\ARCH\\LEVEL1.LZH", "A.TXT"},
                          {KIND_ARC, "C:\\ARCH\\PLAIN.ARC", "A.TXT"},
                          {KIND_ARJ, "C:\\ARCH\\BASIC.ARJ", "A.TXT"},
                      }));
    EXPECT_FALSE(shown("Verify"));
    EXPECT_TRUE(shown("no more files found"));
}

}  // namespace
}  // namespace drav
