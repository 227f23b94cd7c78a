#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/dir_entry.h"
#include "listing/listing.h"

namespace drav {
namespace {

std::string text(std::string_view view) { return std::string(view); }

TEST(EntryTexts, NameExtensionDescriptionAndStoredName) {
    struct Case {
        const char* name;
        const char* description;
        const char* stored;
        const char* extension;
        const char* stored_shown;
    } cases[] = {
        {"README.TXT", "Read me first", "DOCS/README.TXT", ".TXT", "DOCS/README.TXT"},
        {"archive.tar.gz", "", "archive.tar.gz", ".tar.gz", "archive.tar.gz"},  // stored is the name
        {".profile", "dot", "", "", ""},
        {"\xC3\x9C.TXT", "", "DOC\\\x9A.TXT", ".TXT", "DOC\\\x9A.TXT"},  // converted name, raw stored bytes
        {"name", "", "", "", ""},
        {"", "no name", "DIR/", "", "DIR/"},
        {"..", "parent directory", "..", "", ".."},
        {"", "", "", "", ""},
    };
    TextArena arena;
    for (const Case& c : cases) {
        DirEntry e;
        set_entry_texts(e, arena, c.name, c.description, c.stored);
        EXPECT_EQ(text(e.name()), c.name);
        EXPECT_EQ(text(e.extension()), c.extension) << c.name;
        EXPECT_EQ(text(e.description()), c.description) << c.name;
        EXPECT_EQ(text(e.stored_name()), c.stored_shown) << c.name;
    }
}

// An entry's texts may be given back to it with one part changed: they are
// read before anything of the entry is rewritten.
TEST(EntryTexts, AnEntryTakesItsOwnTextsBack) {
    TextArena arena;
    for (const char* stored : {"WORK/NOTES.DOC", "WORK/OTHER.DOC"}) {  // the name held once, or twice
        DirEntry e;
        set_entry_texts(e, arena, "NOTES.DOC", "old", stored);
        set_entry_texts(e, arena, e.name(), "new description", e.stored_name());
        EXPECT_EQ(text(e.name()), "NOTES.DOC");
        EXPECT_EQ(text(e.extension()), ".DOC");
        EXPECT_EQ(text(e.description()), "new description");
        EXPECT_EQ(text(e.stored_name()), stored);
    }
}

// A description beyond what an entry holds is cut, never inside a UTF-8
// character.
TEST(EntryTexts, ALongDescriptionIsCutOnACharacterBoundary) {
    TextArena arena;
    DirEntry e;
    std::string long_text = "xx";
    for (int i = 0; i < 200; ++i) long_text += "\xC3\xA9";  // é
    set_entry_texts(e, arena, "A", long_text);
    EXPECT_EQ(e.description().size(), 254u);  // 255 would split the last é
    EXPECT_EQ(text(e.description()), long_text.substr(0, 254));
}

// Texts stay where they were written while the arena grows, whatever their
// size (a text larger than a block gets one of its own).
TEST(EntryTexts, TextsStayValidWhileTheArenaGrows) {
    PanelState panel;
    const std::string huge(100000, 'h');
    for (int i = 0; i < 20000; ++i) {
        std::string name = "F" + std::to_string(i) + ".DAT";
        panel.add_entry(DirEntry{}, name, i % 1000 == 0 ? huge : "d" + std::to_string(i), "DIR/" + name);
    }
    for (int i = 0; i < 20000; ++i) {
        const DirEntry& e = panel.entries[i];
        ASSERT_EQ(text(e.name()), "F" + std::to_string(i) + ".DAT");
        ASSERT_EQ(text(e.stored_name()), "DIR/" + text(e.name()));
        ASSERT_EQ(text(e.description()), i % 1000 == 0 ? huge.substr(0, 255) : "d" + std::to_string(i));
    }
}

// A copy of a panel keeps its texts when the original is released and
// refilled, and the two never write into each other's room.
TEST(EntryTexts, ACopiedPanelKeepsItsTexts) {
    PanelState original;
    original.add_entry(DirEntry{}, "ONE.TXT", "first");
    PanelState copy = original;
    copy.add_entry(DirEntry{}, "TWO.TXT", "second");
    original.add_entry(DirEntry{}, "THREE.TXT", "third");
    EXPECT_EQ(text(copy.entries[1].name()), "TWO.TXT");
    EXPECT_EQ(text(original.entries[1].name()), "THREE.TXT");

    release_listing(original);
    for (int i = 0; i < 1000; ++i) original.add_entry(DirEntry{}, "OTHER" + std::to_string(i), "overwritten?");
    ASSERT_EQ(copy.entries.size(), 2u);
    EXPECT_EQ(text(copy.entries[0].name()), "ONE.TXT");
    EXPECT_EQ(text(copy.entries[0].description()), "first");
    EXPECT_EQ(text(copy.entries[1].description()), "second");

    PanelState moved = std::move(copy);
    moved.add_entry(DirEntry{}, "FOUR.TXT");
    EXPECT_EQ(text(moved.entries[0].name()), "ONE.TXT");
    EXPECT_EQ(text(moved.entries[2].name()), "FOUR.TXT");
}

}  // namespace
}  // namespace drav
