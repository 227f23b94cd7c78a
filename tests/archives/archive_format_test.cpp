// The archive format table: every row complete and the rows consistent with
// each other, so a format added as one row is a whole format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "archives/archive_format.h"
#include "config/config_block.h"
#include "platform/ascii.h"

namespace drav {
namespace {

bool filled(const char* text) { return text && *text; }

// The letter after the first "~" of a label: the one the menu highlights.
char marked_letter(const char* label) {
    const char* tilde = std::strchr(label, '~');
    return tilde && tilde[1] ? ascii_upper(tilde[1]) : 0;
}

// Each row's places in the orders it sets are the numbers 0 to N-1 once each.
void expect_permutation(std::vector<int> places, const char* what) {
    std::sort(places.begin(), places.end());
    for (size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], static_cast<int>(i)) << what;
}

TEST(ArchiveFormat, RowsAreFoundByTheirKindAndNothingElseIs) {
    std::set<int> kinds;
    for (const ArchiveFormat& f : archive_formats()) {
        EXPECT_NE(f.kind, KIND_DIRECTORY);
        EXPECT_TRUE(kinds.insert(f.kind).second) << "kind " << f.kind << " twice";
        EXPECT_EQ(archive_format(f.kind), &f);
        EXPECT_EQ(&reader_pair(f.kind), &f.reader);
    }
    EXPECT_EQ(archive_format(KIND_DIRECTORY), nullptr);
    EXPECT_EQ(archive_format(static_cast<ArchiveKind>(kinds.size() + 1)), nullptr);
    // The directory and a value no format has list the directory.
    for (ArchiveKind k : {KIND_DIRECTORY, static_cast<ArchiveKind>(99)}) {
        EXPECT_NE(reader_pair(k).find_first, nullptr);
        EXPECT_EQ(reader_pair(k).status, nullptr);
    }
}

TEST(ArchiveFormat, EveryRowIsComplete) {
    for (const ArchiveFormat& f : archive_formats()) {
        SCOPED_TRACE(f.name ? f.name : "(no name)");
        EXPECT_TRUE(filled(f.name));
        EXPECT_TRUE(f.reader.find_first && f.reader.find_next && f.reader.status);
        EXPECT_NE(f.reader.contract.end_status, 0);
        for (const char* text : {f.searching, f.location_label, f.size_label, f.options_title, f.create_prompt,
                                 f.find_question, f.find_status})
            EXPECT_TRUE(filled(text));
        for (const FormatMenuItem* item : {&f.options_item, &f.force_item, &f.create_item}) {
            ASSERT_TRUE(filled(item->label));
            EXPECT_TRUE(filled(item->help_key)) << item->label;
            EXPECT_EQ(marked_letter(item->label), item->letter) << item->label;
        }
        EXPECT_NE(f.host.all_members, nullptr);
        EXPECT_NE(f.host.directory_tail, nullptr);
    }
}

TEST(ArchiveFormat, FaultMessagesAreFaultsOfTheirOwnReader) {
    for (const ArchiveFormat& f : archive_formats()) {
        SCOPED_TRACE(f.name);
        std::set<uint16_t> codes;
        for (const StatusMessage& fault : f.faults) {
            if (fault.code == 0) {
                EXPECT_EQ(fault.message, nullptr);  // an unused entry says nothing
                continue;
            }
            EXPECT_NE(fault.code, f.reader.contract.end_status) << "the normal end is no fault";
            EXPECT_TRUE(codes.insert(fault.code).second) << "code " << fault.code << " twice";
            if (fault.message) {
                EXPECT_TRUE(filled(fault.message)) << fault.code;
            }
        }
    }
}

TEST(ArchiveFormat, KeysNamesAndPlacesAreDistinctAcrossRows) {
    std::set<KeyCode> force_keys, create_keys;
    std::set<std::string> names, help_keys;
    std::set<int> records;
    std::vector<int> menu_places, extract_ranks;
    for (const ArchiveFormat& f : archive_formats()) {
        SCOPED_TRACE(f.name);
        EXPECT_GE(f.force_key, ctrl_key('A'));
        EXPECT_LE(f.force_key, ctrl_key('Z'));
        EXPECT_EQ(f.create_key, alt_letter(static_cast<char>(f.force_key + 'A' - 1)))
            << "Alt and Ctrl with the same letter create and open the kind";
        EXPECT_TRUE(force_keys.insert(f.force_key).second);
        EXPECT_TRUE(create_keys.insert(f.create_key).second);
        EXPECT_TRUE(names.insert(f.name).second);
        for (const FormatMenuItem* item : {&f.options_item, &f.force_item, &f.create_item})
            EXPECT_TRUE(help_keys.insert(item->help_key).second) << item->help_key;
        EXPECT_GE(f.config_record, 0);
        EXPECT_LT(f.config_record, static_cast<int>(std::size(ConfigBlock{}.archivers)));
        EXPECT_TRUE(records.insert(f.config_record).second) << "record " << f.config_record << " twice";
        EXPECT_EQ(f.config_record, f.kind - 1) << "the stored configuration keeps the records in kind order";
        menu_places.push_back(f.archive_menu_place);
        extract_ranks.push_back(f.extract_all_rank);
    }
    expect_permutation(menu_places, "archive menu places");
    expect_permutation(extract_ranks, "extract all ranks");
}

// Every operation of the archiver command record has a default, except the
// two a host archiver may lack (member comments, a password prompt); every
// command names the archive.
TEST(ArchiveFormat, DefaultTemplatesCoverTheOperations) {
    const ConfigBlock defaults = default_config();
    for (const ArchiveFormat& f : archive_formats()) {
        SCOPED_TRACE(f.name);
        for (int s = 0; s < ARCHIVER_SLOTS; ++s) {
            const char* text = f.default_templates[s];
            ASSERT_NE(text, nullptr) << "slot " << s;
            EXPECT_LT(std::strlen(text), TEMPLATE_SIZE) << "slot " << s;
            EXPECT_EQ(archiver_template(defaults, f.kind, static_cast<ArchiverSlot>(s)), text) << "slot " << s;
            bool optional = s == SLOT_DESCRIBE_FILE || s == SLOT_UNARCHIVE_PASSWORD;
            if (!optional) {
                EXPECT_TRUE(filled(text)) << "slot " << s;
            }
            if (s != SLOT_ALIASES && filled(text)) {
                EXPECT_NE(std::string(text).find("%a"), std::string::npos) << text;
            }
        }
    }
    EXPECT_EQ(archiver_template(defaults, KIND_DIRECTORY, SLOT_UNARCHIVE_FILE), "");
}

// A file named by a format's default alias patterns opens as that format
// and no other: the first list that names it wins, so overlapping defaults
// would hand one format's files to another's reader.
TEST(ArchiveFormat, EachDefaultAliasNamesItsOwnKind) {
    const ConfigBlock defaults = default_config();
    for (const ArchiveFormat& f : archive_formats()) {
        std::string list = f.default_templates[SLOT_ALIASES];
        for (size_t start = 0; start < list.size();) {
            size_t end = std::min(list.find(' ', start), list.size());
            std::string name = list.substr(start, end - start);
            std::replace(name.begin(), name.end(), '*', 'X');
            std::replace(name.begin(), name.end(), '#', '7');
            EXPECT_EQ(archive_kind_by_aliases(defaults, name), f.kind) << name;
            start = end + 1;
        }
    }
    EXPECT_EQ(archive_kind_by_aliases(defaults, "X.TXT"), KIND_DIRECTORY);
}

}  // namespace
}  // namespace drav
