// The panel line of one entry.
#pragma once

#include <string>

#include "listing/dir_entry.h"
#include "platform/dos_types.h"

namespace drav {

constexpr int NAME_COLUMN_WIDTH = 12;
constexpr size_t DATE_TIME_WIDTH = 15;      // "mm-dd-yy hh:mmp"
constexpr size_t ATTRIBUTE_LETTERS_AT = 41;  // in the line: screen columns 43-46
// ►, where a long name is cut: unlike the tag mark », which marks the row.
constexpr unsigned char LONG_NAME_MARKER = 0x10;
constexpr unsigned char UNSHOWN_CHARACTER = 0xA8;  // ¿, a character code page 437 lacks

// The name field: base padded to 8 and the extension (READ    .ME), never
// wider than 12 columns; a longer name is cut to exactly 12 with a marker.
// Code page 437 cells.
std::string name_column(const DirEntry& entry, bool lower_case);

// The whole line (without the mark column), code page 437 cells.
ListingLine format_listing_line(const DirEntry& entry, bool lower_case, const CountryInfo& country);
// The same, written at to, which has room for listing_line_room bytes;
// returns the end. No text of its own is made for an entry of plain ASCII
// texts.
size_t listing_line_room(const DirEntry& entry, const CountryInfo& country);
// Room for the line of any entry.
size_t listing_line_room(const CountryInfo& country);
char* write_listing_line(char* to, const DirEntry& entry, bool lower_case, const CountryInfo& country);

// The line of the panel's entry at index, as the listing was loaded (its
// case and country); blanks for an entry whose row a command blanked.
ListingLine listing_line(const PanelState& panel, int index);

}  // namespace drav
