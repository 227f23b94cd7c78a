// One row per archive format: everything that differs between the kinds of
// archive the shell opens. The listing, the panel's status lines, the menus,
// the external commands, the configuration's defaults and find look a kind
// up here and otherwise treat every kind alike, so a new format is a reader
// and a row, not an edit in each of those places.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "archives/find_block.h"
#include "config/config_block.h"
#include "platform/console.h"

namespace drav {

// What the listing says for one of a reader's fault codes.
struct StatusMessage {
    uint16_t code = 0;              // 0: an unused entry (0 is always success)
    const char* message = nullptr;  // null: the out-of-memory report instead of a box
};

// A menu item of the kind: its label with "~" markup, its letter and its help key.
struct FormatMenuItem {
    const char* label = nullptr;
    char letter = 0;
    const char* help_key = nullptr;
};

// How the kind's host archivers take names on their command lines.
struct HostNaming {
    const char* all_members = "";     // the name that stands for every member
    const char* directory_tail = "";  // added to a directory's name to add all of it
    bool member_patterns = false;     // member names are read as wildcard patterns ([...] escapes)
    bool file_patterns = false;       // so are the names of files to add
    bool bare_wildcards = false;      // "*" and "?" in any name are wildcards nothing escapes
    bool dash_is_input = false;       // a file to add named "-" is standard input, in a list too
    bool latin1_names = false;        // stored names are read byte for byte as ISO 8859-1 and
                                      // matched against the UTF-8 of that reading
    bool utf8_files = false;          // a file to add is opened only by a UTF-8 name
    bool archive_patterns = false;    // the archive's own name is read as a pattern, every
                                      // archive it matches worked on
    const char* backup_extension = nullptr;  // rewriting an archive keeps the old one under its
                                             // name with this extension, replacing what is there
};

struct ArchiveFormat {
    ArchiveKind kind;
    const char* name;  // lower case, as dravls --kind takes it
    ReaderPair reader;

    // Reading the listing.
    const char* searching;       // the status corner while the members are read
    StatusMessage faults[5];     // the reader's fault codes the listing reports
    bool encrypted_mark;         // the reader's encrypted flag is shown
    bool member_comments;        // member comments are the entries' descriptions

    // The panel's status lines.
    const char* location_label;  // before the archive's path on the location line
    const char* size_label;      // before the archive's size on the bottom line

    // The configuration: the kind's record of templates and aliases.
    int config_record;  // index in ConfigBlock::archivers
    const char* default_templates[ARCHIVER_SLOTS];
    const char* options_title;      // the title of the kind's options menu
    FormatMenuItem options_item;    // its item in the configuration menu

    // The commands that open and create archives of the kind.
    KeyCode force_key;              // opens the selected file as this kind (Enter on an alias match)
    FormatMenuItem force_item;
    KeyCode create_key;             // adds the selected or marked files to a new archive
    FormatMenuItem create_item;
    const char* create_prompt;      // asks for the new archive's name
    const char* create_extension;   // given to a new archive's name typed without one
    int archive_menu_place;         // the kind's place among the archive menu's creates and forces
    int extract_all_rank;           // extract all tries the alias lists by rank, lowest first
    HostNaming host;

    // The Find command's search inside archives of the kind.
    const char* find_question;      // asked before they are searched (the box adds the "?")
    const char* find_status;        // the status corner while they are searched
    bool find_interruptible_load;   // the listing of a hit may be cut short by a key
    bool find_reports_damage;       // a damaged archive is named in the search window
};

// Every archive format, in ArchiveKind order.
std::span<const ArchiveFormat> archive_formats();

// The row of an archive kind; null for the directory and for a value that
// names no format.
const ArchiveFormat* archive_format(ArchiveKind kind);

// The template of a kind's slot as the configuration holds it; "" for a kind
// that names no format.
std::string archiver_template(const ConfigBlock& config, ArchiveKind kind, ArchiverSlot slot);

// The first kind whose alias list names the file, tried in ArchiveKind order
// (the order of Enter, the colours and find); KIND_DIRECTORY when none does.
ArchiveKind archive_kind_by_aliases(const ConfigBlock& config, std::string_view name);

}  // namespace drav
