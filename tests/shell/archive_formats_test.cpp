// Every row of the archive format table through the shell, on real archives
// made by the real archivers: Enter opens a file its default aliases name,
// its Ctrl key opens one under any name, the status lines carry its labels,
// its Alt key asks for a new archive of the kind and its configuration item
// opens the kind's own templates.
#include <filesystem>

#include "archives/archive_format.h"
#include "listing/listing.h"
#include "shell_fixture.h"

namespace drav::test {
namespace {

// A real archive of each kind (tools/make_archive_fixtures.sh), each holding A.TXT.
struct KindFixture {
    ArchiveKind kind;
    const char* file;
};
const KindFixture kind_fixtures[] = {
    {KIND_ZIP, "zip/basic.zip"},
    {KIND_LZH, "lzh/level1.lzh"},
    {KIND_ARC, "arc/plain.arc"},
    {KIND_ARJ, "arj/basic.arj"},
};

const char* fixture_of(ArchiveKind kind) {
    for (const KindFixture& k : kind_fixtures)
        if (k.kind == kind) return k.file;
    return nullptr;
}

// A name the format's first default alias pattern gives ("*.Z##" gives DATA.Z77).
std::string alias_name(const ArchiveFormat& f) {
    std::string pattern = f.default_templates[SLOT_ALIASES];
    pattern = pattern.substr(0, pattern.find(' '));
    std::string name = "DATA" + pattern.substr(pattern.find('.'));
    for (char& c : name)
        if (c == '#') c = '7';
    return name;
}

// A name no alias list names.
std::string plain_name(const ArchiveFormat& f) { return std::string("RAW") + f.name + ".BIN"; }

class ArchiveFormatsTest : public ShellTest {
protected:
    // Copies the kind's real archive under both names.
    void place_archives() {
        for (const ArchiveFormat& f : archive_formats()) {
            const char* file = fixture_of(f.kind);
            ASSERT_NE(file, nullptr) << f.name << ": every format needs a real archive here";
            std::string from = std::string(DRAV_SOURCE_DIR) + "/tests/fixtures/archives/" + file;
            drives.make_dir("c");
            for (const std::string& name : {alias_name(f), plain_name(f)})
                std::filesystem::copy_file(from, drives.host("c/" + name));
        }
    }

    // Gives the keys one at a time, each once the shell waits, and then Quit;
    // true when text was on the screen at some wait.
    bool shown_during(const std::vector<KeyCode>& codes, const std::string& text) {
        size_t next = 0;
        bool seen = false;
        on_idle = [&] {
            seen |= on_screen(text);
            if (!console.script_done()) return;
            if (next < codes.size()) console.push_key(codes[next]);
            else if (next == codes.size()) console.push_key(alt_letter('Q'));
            ++next;
        };
        main_loop(state());
        state().process.quit_requested = false;
        on_idle = nullptr;
        return seen;
    }

    // The panel holds the archive of the format, with its labels on screen.
    void expect_open(const ArchiveFormat& f, const std::string& name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(state().panel.archive_kind, f.kind);
        EXPECT_EQ(state().panel.archive_path, "C:\\" + name);
        EXPECT_GE(index_of("A.TXT"), 0);
        EXPECT_EQ(row(2).rfind(std::string(f.location_label) + "C:\\" + name + " ", 0), 0u) << row(2);
        EXPECT_NE(row(25).find(f.size_label), std::string::npos) << row(25);
    }
};

TEST_F(ArchiveFormatsTest, EachFormatOpensByItsAliasesAndByItsCtrlKey) {
    place_archives();
    start();
    for (const ArchiveFormat& f : archive_formats()) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(select_by_name(state().panel, alias_name(f)), 1);
        key(KEY_ENTER);
        expect_open(f, alias_name(f));
        key(KEY_ESC);
        ASSERT_EQ(state().panel.archive_kind, KIND_DIRECTORY);

        ASSERT_EQ(select_by_name(state().panel, plain_name(f)), 1);
        key(f.force_key);
        expect_open(f, plain_name(f));
        key(KEY_ESC);
    }
}

TEST_F(ArchiveFormatsTest, EachFormatsAltKeyAsksForAnArchiveOfItsKind) {
    drives.write_file("c/NOTE.TXT", "note");
    start();
    for (const ArchiveFormat& f : archive_formats()) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(select_by_name(state().panel, "NOTE.TXT"), 1);
        EXPECT_TRUE(shown_during({f.create_key, KEY_ESC}, f.create_prompt));  // Esc: nothing is made
        EXPECT_EQ(state().panel.archive_kind, KIND_DIRECTORY);
    }
}

TEST_F(ArchiveFormatsTest, EachFormatsOptionsItemShowsItsOwnTemplates) {
    start();
    for (const ArchiveFormat& f : archive_formats()) {
        SCOPED_TRACE(f.name);
        std::string mark = std::string("mark-") + f.name;
        set_field(state().config.archivers[f.config_record].slots[SLOT_UNARCHIVE_FILE], mark);
        const std::vector<KeyCode> open = {alt_letter('O'), static_cast<KeyCode>(f.options_item.letter), KEY_ESC,
                                           KEY_ESC};
        EXPECT_TRUE(shown_during(open, f.options_title));
        EXPECT_TRUE(shown_during(open, mark));
    }
}

}  // namespace
}  // namespace drav::test
