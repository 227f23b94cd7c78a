#include <gtest/gtest.h>

#include "listing/listing_line.h"

namespace drav {
namespace {

const std::string dot(1, static_cast<char>(0xF9));
const std::string marker(1, static_cast<char>(LONG_NAME_MARKER));

// The texts of the entries the tests make.
TextArena arena;

DirEntry entry(const std::string& name, uint16_t attributes = ATTR_ARCHIVE, const std::string& description = "") {
    DirEntry e;
    set_entry_texts(e, arena, name, description);
    e.attributes = attributes;
    return e;
}

TEST(NameColumn, ShapesAndLongNames) {
    struct Case {
        const char* name;
        uint16_t attributes;
        bool lower;
        std::string column;
    } cases[] = {
        {"READ.ME", ATTR_ARCHIVE, false, "READ    .ME"},
        {"CONFIG", ATTR_ARCHIVE, false, "CONFIG  "},
        {"README.TXT", ATTR_ARCHIVE, true, "readme  .txt"},
        {"SUBDIR", ATTR_DIRECTORY, true, "SUBDIR  "},  // directories are never lowered
        {"LONGNAMEFILE", ATTR_ARCHIVE, false, "LONGNAMEFILE"},  // 12, no dot: not padded, not cut
        {".", ATTR_DIRECTORY, false, "."},
        {"..", ATTR_DIRECTORY, false, ".."},
        {".profile", ATTR_ARCHIVE, false, ".profile"},
        {"a.b.c", ATTR_ARCHIVE, false, "a       .b.c"},
        {"quarterly-report.txt", ATTR_ARCHIVE, false, "quarter" + marker + ".txt"},
        {"averyverylongname", ATTR_ARCHIVE, false, "averyverylo" + marker},
        {"archive.tar.gz", ATTR_ARCHIVE, false, "archive." + marker + ".gz"},
        {"caf\xc3\xa9.txt", ATTR_ARCHIVE, false, "caf\x82    .txt"},  // é is one cell
    };
    for (const Case& c : cases) {
        std::string column = name_column(entry(c.name, c.attributes), c.lower);
        EXPECT_EQ(column, c.column) << c.name;
        EXPECT_LE(column.size(), 12u) << c.name;
    }
}

TEST(ListingLine, ColumnsStayInPlace) {
    CountryInfo us{0, "-", ":", false};
    DirEntry f = entry("README.TXT", ATTR_ARCHIVE, "Read me first");
    f.size = 1234;
    f.date = pack_dos_date(1991, 6, 8);
    f.time = pack_dos_time(16, 3, 0);
    EXPECT_EQ(format_listing_line(f, false, us),
              "README  .TXT       1234  6-08-91  4:03p  " + dot + dot + dot + "a Read me first                 ");

    DirEntry d = entry("SUB", ATTR_DIRECTORY);
    d.date = f.date;
    d.time = f.time;
    EXPECT_EQ(format_listing_line(d, false, us), "SUB             <dir>    6-08-91  4:03p  " + dot + dot + dot + dot +
                                                     " " + std::string(30, ' '));

    // A long name and an encrypted member keep every later column in place.
    DirEntry m = entry("a-very-long-member-name.txt");
    m.size = 5;
    m.date = f.date;
    m.time = f.time;
    m.encrypted = 1;
    std::string line = format_listing_line(m, false, us);
    EXPECT_EQ(line.find("5  6-08-91"), 22u);  // size ends at screen column 24
    EXPECT_EQ(line.substr(13), std::string("         5  6-08-91  4:03p  ") + dot + dot + dot + "a* " +
                                   std::string(30, ' '));
}

// Whatever the date and time hold (blank, the ends of the DOS range,
// values no clock gives, either clock), the attribute letters keep their
// columns, where the mouse regions expect them.
TEST(ListingLine, AttributeLettersStayInTheirColumns) {
    const CountryInfo clocks[] = {{0, "-", ":", false}, {1, ".", ":", true}, {2, "/", ".", true}};
    struct Case {
        uint16_t date, time;
    } cases[] = {
        {0, 0},                                                   // blank date and time
        {pack_dos_date(2026, 12, 12), 0},                         // blank time
        {0, pack_dos_time(16, 3, 0)},                             // blank date
        {pack_dos_date(1980, 1, 1), pack_dos_time(0, 0, 2)},      // the first DOS date
        {pack_dos_date(2107, 12, 31), pack_dos_time(23, 59, 58)}, // the last one (clamped dates)
        {0xFFFF, 0xFFFF},                                         // fields out of every range
    };
    for (const CountryInfo& country : clocks) {
        for (const Case& c : cases) {
            for (uint16_t attributes : {uint16_t(ATTR_ARCHIVE | ATTR_READ_ONLY), uint16_t(ATTR_DIRECTORY)}) {
                DirEntry e = entry("FILE.TXT", attributes);
                e.size = 99999999;
                e.date = c.date;
                e.time = c.time;
                std::string line = format_listing_line(e, false, country);
                std::string letters = attributes & ATTR_DIRECTORY ? dot + dot + dot + dot : "r" + dot + dot + "a";
                EXPECT_EQ(line.substr(ATTRIBUTE_LETTERS_AT, 4), letters)
                    << line << " (date " << c.date << ", time " << c.time << ", format " << country.date_format << ")";
                EXPECT_EQ(line.size(), ATTRIBUTE_LETTERS_AT + 4 + 1 + 30) << line;
            }
        }
    }
}

// Separators of more than one character make a longer date and time; the
// field is cut to its width and nothing of it shows in the later columns.
TEST(ListingLine, LongSeparatorsStayInTheDateField) {
    const CountryInfo wide{0, " / ", " h ", false};
    DirEntry e = entry("FILE.TXT", ATTR_ARCHIVE, "note");
    e.size = 7;
    e.date = pack_dos_date(1991, 6, 8);
    e.time = pack_dos_time(16, 3, 0);
    std::string line = format_listing_line(e, false, wide);
    EXPECT_EQ(line.substr(24, DATE_TIME_WIDTH + 2), " 6 / 08 / 91  4  ");
    EXPECT_EQ(line.substr(ATTRIBUTE_LETTERS_AT), dot + dot + dot + "a note" + std::string(26, ' '));
}

}  // namespace
}  // namespace drav
