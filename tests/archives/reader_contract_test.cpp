// The four archive readers against the contract their rows of the reader
// table state (find_block.h): the pattern, the attribute mask, the nonzero
// result of find-next and the end status, over archives made by zip, jlha,
// arc and arj from the same member files. The expected names are those the
// archivers list, in their order.
#include <gtest/gtest.h>

#include "archives/wildcard.h"
#include "platform/dos_types.h"
#include "reader_fixture.h"

namespace drav {
namespace {

using test::fixture;
using test::list_archive;
using Names = std::vector<std::string>;

struct ContractCase {
    ArchiveKind kind;
    const char* file;
    Names all;  // every member, as the archiver lists it (name after its path)
};

const ContractCase contract_cases[] = {
    {KIND_ZIP, "zip/basic.zip",
     {"README", "A.TXT", "DATA.BIN", "DIR", "SUB", "FILE.TXT", "RO.TXT", ".profile", "backup.2024.notes.txt"}},
    {KIND_LZH, "lzh/level1.lzh", {"README", "A.TXT", "DATA.BIN", "FILE.TXT", "backup.2024.notes.txt"}},
    {KIND_ARC, "arc/plain.arc", {"A.TXT", "DATA.BIN", "README"}},
    {KIND_ARJ, "arj/basic.arj", {"README", "A.TXT", "DATA.BIN", "FILE.TXT", "backup.2024.notes.txt", "RO.TXT"}},
};

TEST(ReaderContract, PatternMaskResultAndEndStatus) {
    for (const auto& c : contract_cases) {
        const ReaderContract& contract = reader_pair(c.kind).contract;
        SCOPED_TRACE(c.file);
        // "*.*" lists every member in every reader, as a DOS directory
        // search does, with or without a dot in the name.
        auto every = list_archive(c.kind, fixture(c.file), "*.*", 255);
        EXPECT_EQ(test::names(every), c.all);
        EXPECT_EQ(every.first_result, 0);
        EXPECT_EQ(every.status, contract.end_status);
        EXPECT_EQ(every.last_result, contract.next_result == NextResult::minus_one ? -1 : contract.end_status);

        for (const char* pattern : {"*.TXT", "README", "*", "?.*", "NOTHING.AT"}) {
            SCOPED_TRACE(pattern);
            Names expected;
            for (const auto& name : c.all) {
                if (contract.pattern == PatternRule::stored || wildcard_match(name, pattern)) expected.push_back(name);
            }
            auto l = list_archive(c.kind, fixture(c.file), pattern, 255);
            EXPECT_EQ(test::names(l), expected);
            EXPECT_EQ(l.status, contract.end_status);
            EXPECT_NE(l.last_result, 0);
        }

        for (uint16_t mask : {uint16_t{0}, uint16_t{ATTR_DIRECTORY}, uint16_t{ATTR_ARCHIVE}}) {
            SCOPED_TRACE(mask);
            Names expected;
            bool qualified = contract.mask == MaskRule::ignored;
            for (const auto& m : every.members) {
                qualified = qualified || m.attribute == 0 || (m.attribute & mask) != 0;
                if (qualified) expected.push_back(m.name);
            }
            auto l = list_archive(c.kind, fixture(c.file), "*.*", mask);
            EXPECT_EQ(test::names(l), expected);
            EXPECT_EQ(l.status, contract.end_status);
        }
    }
}

}  // namespace
}  // namespace drav
