#include "listing/listing_line.h"


#include "listing/display_text.h"
#include "platform/ascii.h"
#include "platform/cp437.h"

namespace drav {

namespace {

std::string shorten(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= 4) {
        std::string ext = name.substr(dot);
        return name.substr(0, NAME_COLUMN_WIDTH - 1 - ext.size()) + static_cast<char>(LONG_NAME_MARKER) + ext;
    }
    return name.substr(0, NAME_COLUMN_WIDTH - 1) + static_cast<char>(LONG_NAME_MARKER);
}

}  // namespace

std::string name_column(const DirEntry& entry, bool lower_case) {
    std::string name = utf8_to_cp437(entry.name, UNSHOWN_CHARACTER);
    if (is_dot_entry(name)) return name;
    std::string ext = utf8_to_cp437(entry.extension, UNSHOWN_CHARACTER);
    std::string base = name.substr(0, name.size() - ext.size());
    std::string column = base;
    if (column.size() < 8) column.resize(8, ' ');
    column += ext;
    if (column.size() > NAME_COLUMN_WIDTH) column = name.size() <= NAME_COLUMN_WIDTH ? name : shorten(name);
    if (lower_case && !(entry.attributes & ATTR_DIRECTORY)) return ascii_lower(column);
    return column;
}

namespace {

void append_padded(std::string& out, const std::string& text, size_t width) {
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

}  // namespace

ListingLine format_listing_line(const DirEntry& e, bool lower_case, const CountryInfo& country) {
    // directory:  "%-13s   <dir>   %10s  %s %-30s"
    // other:      "%-13s  %8lu %10s  %s%s %-30s"
    ListingLine line;
    line.reserve(80);
    append_padded(line, name_column(e, lower_case), 13);
    if (e.attributes & ATTR_DIRECTORY) {
        line += "   <dir>   ";
    } else {
        line += "  ";
        line += format_size(e.size);
        line += ' ';
    }
    // The date and time take one fixed field (a 24-hour time is a column
    // shorter than a 12-hour one), so the attribute letters after it stay
    // where the mouse regions expect them on every line.
    std::string when = format_date_time(country, e.time, e.date);
    when.resize(DATE_TIME_WIDTH, ' ');
    line += when;
    line += "  ";
    line += format_attributes(static_cast<uint8_t>(e.attributes));
    if (!(e.attributes & ATTR_DIRECTORY) && (e.encrypted & 1)) line += '*';
    line += ' ';
    append_padded(line, utf8_to_cp437(e.description, UNSHOWN_CHARACTER), 30);
    return line;
}

}  // namespace drav
