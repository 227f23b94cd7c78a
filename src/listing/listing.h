// Loading a directory or an archive into the panel's listing, and the
// questions commands ask of it.
#pragma once

#include <cstdint>
#include <string>

#include "config/config_block.h"
#include "listing/dir_entry.h"

namespace drav {

struct AppState;

// Builds a new listing for the panel's archive_kind / archive_path (or the
// current directory). 0 when a new listing is installed, 1 when a waiting key
// interrupted it (interruptible only; the old listing stays). Out of memory:
// the report, the old listing stays, and the program is asked to end with
// exit status 1 (quit_requested, exit_status, end_message).
int load_listing(AppState& app, bool interruptible = false);

// Frees the listing's tables.
void release_listing(PanelState& panel);

// The program patterns: DOS programs and batch files.
const char* program_patterns();

// The archive kind whose alias list names the file (tried in the order
// ZIP, LZH, ARC/PAK, ARJ), or KIND_DIRECTORY when none does.
ArchiveKind archive_kind_by_aliases(const ConfigBlock& config, const std::string& name);

// The text attribute of the entry's type class (directory, program, archive,
// other), from the colour slots at the time of the call.
uint16_t type_attribute(const AppState& app, const DirEntry& entry);

// Byte sums stop at the largest 64-bit count instead of wrapping.
int count_marked(const PanelState& panel);
uint64_t marked_bytes(const PanelState& panel);
uint64_t total_bytes(const PanelState& panel);

// Selects the entry of exactly that name (case-sensitive) and scrolls it into
// view (scroll_list_select): true; false when there is none (selection and
// scroll left alone).
bool select_by_name(PanelState& panel, const std::string& name);

}  // namespace drav
