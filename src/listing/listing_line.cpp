#include "listing/listing_line.h"

#include <algorithm>

#include "listing/display_text.h"
#include "platform/ascii.h"
#include "platform/cp437.h"

namespace drav {

namespace {

bool plain_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    return true;
}

// The cells of UTF-8 text: the text itself when it is plain ASCII, else its
// code page 437 form, kept in scratch.
std::string_view cells(std::string_view utf8, std::string& scratch) {
    if (plain_ascii(utf8)) return utf8;
    scratch = utf8_to_cp437(utf8, UNSHOWN_CHARACTER);
    return scratch;
}

// A name longer than the column: cut to 11 cells and the marker, keeping a
// short extension whole ("LONGNAM►.TXT").
void append_shortened(std::string& out, std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= 4) {
        std::string_view ext = name.substr(dot);
        out += name.substr(0, NAME_COLUMN_WIDTH - 1 - ext.size());
        out += static_cast<char>(LONG_NAME_MARKER);
        out += ext;
        return;
    }
    out += name.substr(0, NAME_COLUMN_WIDTH - 1);
    out += static_cast<char>(LONG_NAME_MARKER);
}

void append_name_column(std::string& out, const DirEntry& entry, bool lower_case) {
    std::string name_scratch, extension_scratch;
    std::string_view name = cells(entry.name(), name_scratch);
    if (is_dot_entry(name)) {
        out += name;
        return;
    }
    const size_t start = out.size();
    std::string_view ext = cells(entry.extension(), extension_scratch);
    std::string_view base = name.substr(0, name.size() - ext.size());
    if (std::max<size_t>(base.size(), 8) + ext.size() <= NAME_COLUMN_WIDTH) {
        out += base;
        if (base.size() < 8) out.append(8 - base.size(), ' ');
        out += ext;
    } else if (name.size() <= NAME_COLUMN_WIDTH) {
        out += name;
    } else {
        append_shortened(out, name);
    }
    if (lower_case && !(entry.attributes & ATTR_DIRECTORY))
        for (size_t i = start; i < out.size(); ++i) out[i] = ascii_lower(out[i]);
}

void append_padded(std::string& out, std::string_view text, size_t width) {
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

}  // namespace

std::string name_column(const DirEntry& entry, bool lower_case) {
    std::string column;
    append_name_column(column, entry, lower_case);
    return column;
}

void append_listing_line(std::string& line, const DirEntry& e, bool lower_case, const CountryInfo& country) {
    // directory:  "%-13s   <dir>   %10s  %s %-30s"
    // other:      "%-13s  %8lu %10s  %s%s %-30s"
    const size_t start = line.size();
    append_name_column(line, e, lower_case);
    if (line.size() - start < 13) line.append(start + 13 - line.size(), ' ');
    if (e.attributes & ATTR_DIRECTORY) {
        line += "   <dir>   ";
    } else {
        line += "  ";
        append_size(line, e.size);
        line += ' ';
    }
    // The date and time take one fixed field (a 24-hour time is a column
    // shorter than a 12-hour one), so the attribute letters after it stay
    // where the mouse regions expect them on every line.
    const size_t when = line.size();
    append_date_time(line, country, e.time, e.date);
    line.resize(when + DATE_TIME_WIDTH, ' ');
    line += "  ";
    line += format_attributes(static_cast<uint8_t>(e.attributes));
    if (!(e.attributes & ATTR_DIRECTORY) && (e.encrypted & 1)) line += '*';
    line += ' ';
    std::string scratch;
    append_padded(line, cells(e.description(), scratch), 30);
}

ListingLine format_listing_line(const DirEntry& e, bool lower_case, const CountryInfo& country) {
    ListingLine line;
    line.reserve(80);
    append_listing_line(line, e, lower_case, country);
    return line;
}

ListingLine listing_line(const PanelState& panel, int index) {
    ListingLine line = format_listing_line(panel.entries[index], panel.lower_case_names, panel.country);
    if (panel.entries[index].blank_line) line.assign(line.size(), ' ');
    return line;
}

}  // namespace drav
