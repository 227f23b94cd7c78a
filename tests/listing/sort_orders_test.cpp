/*
 * Tests the listing sort. compare_name_values ranks names by a leading signed number of any width,
 * and compare_names ranks by that number and then by case-folded characters. sort_entries applies
 * one numbered method to a DirEntry vector, and sort_comparator returns that method's comparator.
 * The helpers build entries whose texts live in the shared arena, then read the names back after
 * sorting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "listing/sort_orders.h"

namespace drav {
namespace {

// The texts of the entries the tests make.
TextArena arena;

// Builds a plain entry whose name texts are stored in the arena, so they stay valid after e is
// copied out. Size, date and time default to zero.
DirEntry file(const std::string& name, uint64_t size = 0, uint16_t date = 0, uint16_t time = 0) {
    DirEntry e;
    set_entry_texts(e, arena, name);
    e.size = size;
    e.date = date;
    e.time = time;
    return e;
}

// Same as file() with ATTR_DIRECTORY as the only attribute, so directories tie on size 0 and
// stamps 0.
DirEntry dir(const std::string& name) {
    DirEntry e = file(name);
    e.attributes = ATTR_DIRECTORY;
    return e;
}

// Takes the entries by value, so one input vector can be sorted again under each method.
std::vector<std::string> names_after_sort(std::vector<DirEntry> entries, uint16_t method) {
    sort_entries(entries, method);
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.emplace_back(e.name());
    return names;
}

// Leading numbers compare by value at any width: no 32-bit number wraps.
TEST(NameValue, ComparesTheLeadingSignedNumberByValue) {
    struct Case {
        const char* a;
        const char* b;
        // -1, 0 or 1. "ABC" has no leading number and ties with "0.TXT", so it reads as the value
        // 0.
        int order;  // of a against b
    } cases[] = {
        {"2.TXT", "100.TXT", -1},   {"ABC", "0.TXT", 0},         {"-5.DAT", "ABC", -1},
        {"+7", "7.TXT", 0},         {"FILE10", "ABC", 0},        {"12AB", "11", 1},
        {"-", "", 0},               {"-0.TXT", "0", 0},          {"007.TXT", "7.TXT", 0},
        {"-10", "-9", -1},          {"99.log", "1700000000000.log", -1},
        {"-5.dat", "2147483648.txt", -1},                       // 2^31 wrapped to a negative value
        {"4294967297", "2", 1},                                  // 2^32 + 1 wrapped to 1
        {"-99999999999999999999999", "-99999999999999999999998", -1},
        {"123456789012345678901234567890", "123456789012345678901234567891", -1},
    };
    // Each case runs both ways, checking antisymmetry: "2.TXT" against "100.TXT" gives -1, and
    // swapped gives 1.
    for (const Case& c : cases) {
        EXPECT_EQ(compare_name_values(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(compare_name_values(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

// Pairs (a, b) where a must come first under the name order.
TEST(CompareNames, OrdersByLeadingNumberThenFoldedCharacters) {
    struct Case {
        const char* first;
        const char* second;
    } cases[] = {{"2.TXT", "10.TXT"},  {"10.TXT", "100.TXT"}, {"ABC", "1.TXT"},   {"0.TXT", "ABC"},
                 {"-5.DAT", "ABC"},    {"FILE10", "FILE9"},   {"a.txt", "B.TXT"}, {"ALPHA.ARJ", "alpha.zip"},
                 {"AB", "ABC"}};
    // "0.TXT" before "ABC": the values tie at 0, then the folded '0' sorts below 'A'. "AB" before
    // "ABC" shows that a prefix comes first.
    for (const Case& c : cases) {
        EXPECT_LT(compare_names(file(c.first), file(c.second)), 0) << c.first << " vs " << c.second;
        EXPECT_GT(compare_names(file(c.second), file(c.first)), 0) << c.second << " vs " << c.first;
    }
    // Names differing only in case compare equal.
    EXPECT_EQ(compare_names(file("readme.txt"), file("README.TXT")), 0);
}

TEST(SortOrders, DotEntriesAndDirectoriesLeadInEveryOrder) {
    std::vector<DirEntry> entries = {file("Z.TXT", 1, 100), dir("SUB"), file("A.TXT", 500, 50), dir(".."),
                                     dir("."), dir("ALPHA")};
    // Whatever the method, "." and ".." must come first and the directories next. The two
    // directories are sorted here before checking, because the method decides their order between
    // themselves.
    for (uint16_t method = 0; method <= 6; ++method) {
        auto names = names_after_sort(entries, method);
        ASSERT_EQ(names.size(), 6u);
        EXPECT_EQ(names[0], ".") << method;
        EXPECT_EQ(names[1], "..") << method;
        std::vector<std::string> dirs(names.begin() + 2, names.begin() + 4);
        std::sort(dirs.begin(), dirs.end());
        EXPECT_EQ(dirs, (std::vector<std::string>{"ALPHA", "SUB"})) << method;
    }
}

TEST(SortOrders, EachOrderWithNameTieBreak) {
    std::vector<DirEntry> entries = {file("B", 100, 10, 5), file("A", 100, 10, 5), file("READ.ME", 50, 20),
                                     file("C.TXT", 300, 5), file("A.TXT", 200, 30)};
    struct Case {
        uint16_t method;
        std::vector<std::string> expected;
    } cases[] = {
        {SORT_NAME, {"A", "A.TXT", "B", "C.TXT", "READ.ME"}},
        {SORT_EXTENSION, {"A", "B", "READ.ME", "A.TXT", "C.TXT"}},
        {SORT_SIZE_SMALLEST, {"READ.ME", "A", "B", "A.TXT", "C.TXT"}},
        {SORT_SIZE_LARGEST, {"C.TXT", "A.TXT", "A", "B", "READ.ME"}},
        {SORT_DATE_EARLIEST, {"C.TXT", "A", "B", "READ.ME", "A.TXT"}},
        {SORT_DATE_LATEST, {"A.TXT", "READ.ME", "A", "B", "C.TXT"}},
    };
    for (const Case& c : cases) EXPECT_EQ(names_after_sort(entries, c.method), c.expected) << c.method;
}

// The sort compares keys made once per entry; whatever the names, sizes and
// stamps, its result must be in the comparator's order, every pair of
// neighbours included (leading numbers of either sign and any width,
// leading zeros, case, extensions that are prefixes of others, sizes and
// stamps at their limits).
TEST(SortOrders, SortedListingsFollowTheComparatorInEveryOrder) {
    // Covers signed and zero-padded numbers, numbers beyond 64 bits, case pairs, extensions that
    // are prefixes of each other, UTF-8 bytes and punctuation.
    const char* const names[] = {"-5.DAT", "-10.DAT", "-05", "-7", "-19", "-12", "-", "+7", "007", "7", "70", "0", "-0", "00x",
                                 "123456789012345678901234567890", "123456789012345678901234567891", "9",
                                 "FILE10", "FILE9", "file9", "a.txt", "A.TXT", "A.T", "A.TX", "A", "B.", "b",
                                 "readme", "READ.ME", "x.tar.gz", "X.TAR", "\xC3\xA9t\xC3\xA9.txt", "_under", "~tilde"};
    const uint64_t sizes[] = {0, 1, UINT64_MAX, 1u << 31, 99999999, 100000000};
    const uint16_t stamps[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF};
    std::vector<DirEntry> entries;
    int n = 0;
    for (const char* name : names) {
        for (int copy = 0; copy < 2; ++copy, ++n) {
            // Two copies of each name get different keys. For n=7: size sizes[1]=1, date
            // stamps[2]=0x7FFF and time stamps[1]=1.
            DirEntry e = file(name, sizes[n % 6], stamps[n % 5], stamps[(n / 5) % 5]);
            // Makes n=3, 10, 17 and so on directories, which mixes directories in among equal
            // names.
            if (n % 7 == 3) e.attributes = ATTR_DIRECTORY;
            entries.push_back(e);
        }
    }
    entries.push_back(dir(".."));
    entries.push_back(dir("."));
    for (uint16_t method = SORT_NONE; method <= SORT_DATE_LATEST; ++method) {
        std::vector<DirEntry> sorted = entries;
        sort_entries(sorted, method);
        ASSERT_EQ(sorted.size(), entries.size());
        Comparator order = sort_comparator(method);
        // Each neighbouring pair must compare as not greater under the same method's comparator.
        for (size_t i = 1; i < sorted.size(); ++i)
            EXPECT_LE(order(sorted[i - 1], sorted[i]), 0)
                << "order " << method << ": " << sorted[i - 1].name() << " before " << sorted[i].name();
        // Pairs each name with its size in a multiset, so a dropped or doubled copy changes the
        // count.
        std::multiset<std::string> before, after;  // the same entries, each once
        for (const DirEntry& e : entries) before.insert(std::string(e.name()) + "/" + std::to_string(e.size));
        for (const DirEntry& e : sorted) after.insert(std::string(e.name()) + "/" + std::to_string(e.size));
        EXPECT_EQ(before, after) << method;
    }
}

TEST(SortOrders, DateOrderBreaksDateTiesByTime) {
    // Both entries have date 10, so only the times 900 and 100 decide the order.
    std::vector<DirEntry> entries = {file("LATE", 0, 10, 900), file("EARLY", 0, 10, 100)};
    EXPECT_EQ(names_after_sort(entries, SORT_DATE_EARLIEST), (std::vector<std::string>{"EARLY", "LATE"}));
    EXPECT_EQ(names_after_sort(entries, SORT_DATE_LATEST), (std::vector<std::string>{"LATE", "EARLY"}));
}

TEST(SortOrders, UnknownMethodBehavesAsNoSort) {
    // Method 9 and 0xFFFF get the very comparator that SORT_NONE gets.
    EXPECT_EQ(sort_comparator(9), sort_comparator(SORT_NONE));
    EXPECT_EQ(sort_comparator(0xFFFF), sort_comparator(SORT_NONE));
    EXPECT_NE(sort_comparator(SORT_NAME), sort_comparator(SORT_NONE));
}

TEST(SortOrders, DotfilesAreOrdinaryEntries) {
    // Only "." and ".." are dot entries; "..hidden" and ".profile" are
    // files, so they stay below the directories.
    std::vector<DirEntry> entries = {file("B.TXT"), file(".profile"), file("..hidden"), dir("SUB")};
    auto names = names_after_sort(entries, SORT_NAME);
    // SUB leads as the only directory. "..hidden" comes before ".profile" because the second
    // characters compare as '.' below 'p'.
    EXPECT_EQ(names, (std::vector<std::string>{"SUB", "..hidden", ".profile", "B.TXT"}));
}

}  // namespace
}  // namespace drav
