#include "listing/listing_line.h"

#include <algorithm>

#include "listing/display_text.h"
#include "platform/ascii.h"
#include "platform/cp437.h"

namespace drav {

// The line is written through a pointer into room made for its longest
// form, then cut back: a panel of 100,000 entries is formatted in one go.

namespace {

// The cells of UTF-8 text: the text itself when it is plain ASCII, else its
// code page 437 form, kept in scratch.
std::string_view cells(std::string_view utf8, std::string& scratch) {
    if (is_printable_ascii(utf8)) return utf8;
    scratch = utf8_to_cp437(utf8, UNSHOWN_CHARACTER);
    return scratch;
}

char* put(char* to, std::string_view text) { return std::copy(text.begin(), text.end(), to); }

// A name longer than the column: cut to 11 cells and the marker, keeping a
// short extension whole ("LONGNAM►.TXT").
char* put_shortened(char* to, std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= 4) {
        std::string_view ext = name.substr(dot);
        to = put(to, name.substr(0, NAME_COLUMN_WIDTH - 1 - ext.size()));
        *to++ = static_cast<char>(LONG_NAME_MARKER);
        return put(to, ext);
    }
    to = put(to, name.substr(0, NAME_COLUMN_WIDTH - 1));
    *to++ = static_cast<char>(LONG_NAME_MARKER);
    return to;
}

// The name column, at most NAME_COLUMN_WIDTH cells, written at to.
char* put_name_column(char* to, const DirEntry& entry, bool lower_case) {
    // The extension is the end of the name: of plain ASCII names both are
    // their own cells.
    std::string name_scratch, extension_scratch;
    std::string_view name = entry.name(), ext = entry.extension();
    if (!is_printable_ascii(name)) {
        name = name_scratch = utf8_to_cp437(name, UNSHOWN_CHARACTER);
        ext = extension_scratch = utf8_to_cp437(ext, UNSHOWN_CHARACTER);
    }
    if (is_dot_entry(name)) return put(to, name);
    char* const start = to;
    std::string_view base = name.substr(0, name.size() - ext.size());
    if (std::max<size_t>(base.size(), 8) + ext.size() <= NAME_COLUMN_WIDTH) {
        to = put(to, base);
        if (base.size() < 8) to = std::fill_n(to, 8 - base.size(), ' ');
        to = put(to, ext);
    } else if (name.size() <= NAME_COLUMN_WIDTH) {
        to = put(to, name);
    } else {
        to = put_shortened(to, name);
    }
    if (lower_case && !is_directory(entry)) ascii_lower_in_place(start, static_cast<size_t>(to - start));
    return to;
}

constexpr size_t NAME_FIELD = 13;
constexpr std::string_view DIRECTORY_FIELD = "   <dir>   ";
constexpr size_t DESCRIPTION_FIELD = 30;

}  // namespace

std::string name_column(const DirEntry& entry, bool lower_case) {
    char column[NAME_COLUMN_WIDTH];
    return std::string(column, put_name_column(column, entry, lower_case));
}

// The columns every line fills: the name field, the size or <dir> field,
// the date and time, the attributes and the description field.
constexpr size_t FIXED_COLUMNS = NAME_FIELD + DIRECTORY_FIELD.size() + DATE_TIME_WIDTH + 2 + 5 + 1 + DESCRIPTION_FIELD;

size_t listing_line_room(const DirEntry& e, const CountryInfo& country) {
    // The description's cells are at most its bytes.
    return FIXED_COLUMNS + std::max(date_time_room(country), DATE_TIME_WIDTH) + e.description().size();
}

size_t listing_line_room(const CountryInfo& country) {
    return listing_line_room(DirEntry{}, country) + DirEntry::MAX_DESCRIPTION_BYTES;
}

char* write_listing_line(char* to, const DirEntry& e, bool lower_case, const CountryInfo& country) {
    // directory:  "%-13s   <dir>   %10s  %s %-30s"
    // other:      "%-13s  %8lu %10s  %s%s %-30s"
    // Blanks first, at a size known here (one short fill), so no field
    // pads itself.
    std::fill_n(to, FIXED_COLUMNS, ' ');
    put_name_column(to, e, lower_case);
    to += NAME_FIELD;
    if (e.attributes & ATTR_DIRECTORY) {
        to = put(to, DIRECTORY_FIELD);
    } else {
        to = write_size(to + 2, e.size) + 1;
    }
    // The date and time take one fixed field (a 24-hour time is a column
    // shorter than a 12-hour one), so the attribute letters after it stay
    // where the mouse regions expect them on every line.
    char* const when = to;
    char* const when_end = write_date_time(to, country, e.time, e.date);
    if (when_end > when + DATE_TIME_WIDTH) std::fill(when + DATE_TIME_WIDTH, when_end, ' ');  // cut to the field
    to = when + DATE_TIME_WIDTH + 2;
    to = write_attributes(to, static_cast<uint8_t>(e.attributes));
    if (!(e.attributes & ATTR_DIRECTORY) && (e.encrypted & 1)) *to++ = '*';
    ++to;
    char* const description_at = to;
    std::string scratch;
    to = put(to, cells(e.description(), scratch));
    return std::max(to, description_at + DESCRIPTION_FIELD);
}

ListingLine format_listing_line(const DirEntry& e, bool lower_case, const CountryInfo& country) {
    ListingLine line(listing_line_room(e, country), ' ');
    line.resize(static_cast<size_t>(write_listing_line(line.data(), e, lower_case, country) - line.data()));
    return line;
}

ListingLine listing_line(const PanelState& panel, int index) {
    ListingLine line = format_listing_line(panel.entries[index], panel.lower_case_names, panel.country);
    if (panel.entries[index].blank_line) line.assign(line.size(), ' ');
    return line;
}

}  // namespace drav
